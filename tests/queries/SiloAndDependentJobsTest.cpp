// The SILO jobs of a copy (reply 9021), the jobs that depend on a job (reply 1096) and a job's attempt
// totals.
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"

namespace {

class SiloJobs : public QueryTest {
  protected:
    // Copy 2 of policy 2 gets silo app 50, on which jobs 3001 and 3002 run. 3001 has end time 0
    // and a long user name. 3002 has start time -5 and the short name "bob", so its user field
    // shows whether any bytes of the earlier name carry over.
    SiloJobs() {
        seedPolicyWorld();
        execSql(
            "UPDATE archGroupCopy SET siloAppId = 50 WHERE id = 2;"
            "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, "
            "totalUncompBytes, "
            "totalCompBytes, userName) VALUES "
            "(3001, 2, 50, 1, 1735689600, 0, 4000, 1000, 'a-user-with-a-much-longer-name'), "
            "(3002, 2, 50, 1, -5, 1735690800, 500, 200, 'bob')");
    }

    // The silo handler is expected to return 0 in every case, including the refused one.
    std::vector<evreply::Frame> ask(const char* records, uint32_t user = kAdmin) {
        auto info = request(user, records);
        EXPECT_EQ(send<&EvArchMgr::onMsgGetSiloJobsByCopy>(*info), 0);
        return replies(*info);
    }
};

class DependentJobs : public QueryTest {
  protected:
    DependentJobs() {
        seedPolicyWorld();
        // A cycle of subclient 1: full 4001, incrementals 4002 and 4003, the next full 4004.
        execSql(
            "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, "
            "totalUncompBytes, "
            "backupLevel, jobFlags) VALUES "
            "(4001, 2, 1, 1, 1735689600, 1735690800, 900, 1, 0), (4002, 2, 1, 101, 0, 0, 30, 2, 0), "
            "(4003, 2, 1, 1, 1735776000, 1735776900, 40, 2, 0), (4004, 2, 1, 1, 1735862400, 1735863000, 950, "
            "1, 0);"
            "INSERT INTO JMBkpAtmptStats (jobId, number, phase, zoneraId, copyId, archGrpId, unCompBytes, "
            "compBytes, "
            "numObjects) VALUES (4001, 1, 4, 2, 1, 2, 600, 300, 10), (4001, 2, 4, 2, 1, 2, 300, 100, 5), "
            "(4003, 1, 4, 2, 1, 2, 40, 20, 1), (4004, 1, 4, 2, 1, 2, 950, 400, 12)");
    }

    // `expected` is the handler's result, 1 when the dependents were listed and 0 when the job was
    // refused or unknown; either way exactly one reply frame is expected.
    evreply::Frame ask(const char* records, bool expected, uint32_t user = kAdmin) {
        auto info = request(user, records);
        EXPECT_EQ(send<&EvArchMgr::onMsgGetAllDependentJobs>(*info), expected ? 1 : 0);
        const auto frames = replies(*info);
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? evreply::Frame() : frames[0];
    }
};

}  // namespace

TEST_F(SiloJobs, EachJobIsARecordAndALoneRecordEndFollowsThem) {
    // Field 12 carries policy 2 and field 16 copy 2, the copy with silo app 50.
    const auto frames = ask("field 12 2\nfield 16 2\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 9021u);
    // Eleven items per job, ending in 2052, and one more lone 2052 closes the list.
    const std::vector<uint32_t> record = {2018, 2180, 4153, 4154, 9154, 4160, 9186, 2758, 9229, 9372, 2052};
    std::vector<uint32_t> expected = record;
    expected.insert(expected.end(), record.begin(), record.end());
    expected.push_back(2052);
    ASSERT_EQ(tagsOf(frames[0]), expected);

    const auto first = recordFrom(frames[0], 2018);
    // The second record is searched for from where the first one ended.
    const auto second = recordFrom(frames[0], 2018, first.size());
    EXPECT_EQ(itemOf(first, 2018).value.size(), 4u) << "the zonera id without a name";
    EXPECT_EQ(int32At(itemOf(first, 9154)), 100);
    // A missing time reads as the same catalogue text in both cases: 3001's end time 0 and 3002's
    // start time -5.
    EXPECT_EQ(textFrom(itemOf(first, 4154), 0), catalogueText(0x230002f6)) << "no end time";
    EXPECT_EQ(textFrom(itemOf(second, 4153), 0), catalogueText(0x230002f6)) << "a start time below 1";
    // The user item is the whole 1021-byte field: the text, then zeros, never the rest of a longer name.
    const evreply::Item& user = itemOf(second, 2758);
    ASSERT_EQ(user.value.size(), 1021u);
    EXPECT_EQ(std::string(user.value.begin(), user.value.begin() + 3), "bob");
    for (size_t i = 3; i < user.value.size(); ++i) ASSERT_EQ(user.value[i], 0) << "byte " << i;
    // 9372 is also a whole 1021-byte field.
    EXPECT_EQ(itemOf(second, 9372).value.size(), 1021u);
}

TEST_F(SiloJobs, ACopyWithoutSiloJobsAnswersOneRecordEnd) {
    const auto frames = ask("field 12 2\nfield 16 1\n");
    ASSERT_EQ(frames.size(), 1u);
    // Copy 1 has no silo app, so the reply is only the closing 2052.
    EXPECT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({2052}));
}

TEST_F(SiloJobs, AUserWithoutRightsOnThePolicyGetsNoJobs) {
    const auto frames = ask("field 12 2\nfield 16 2\n", kGuest);
    ASSERT_EQ(frames.size(), 1u);
    // The guest has no right on policy 2, so the frame holds only the error item, though the
    // handler still returns 0.
    EXPECT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({evreply::kErrorItemTag}));
}

TEST_F(DependentJobs, TheCycleAfterAJobUpToTheNextFullBackup) {
    // 4001 is the full backup; its cycle holds 4002 and 4003 and stops at the next full, 4004.
    const evreply::Frame f = ask("field 8 4001\n", true);
    EXPECT_EQ(f.replyId, 1096u);
    const std::vector<uint32_t> entry = {2180, 8482, 4150, 4153,  4154, 9362,
                                         4159, 4160, 2760, 10232, 9183, 2052};
    // An opening 2051 holding a 4-byte value of 1, then two twelve-item entries, then a closing
    // 4121.
    std::vector<uint32_t> expected = {2051};
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), entry.begin(), entry.end());
    expected.push_back(4121);
    ASSERT_EQ(tagsOf(f), expected);
    EXPECT_EQ(int32At(f.items[0]), 1);
    EXPECT_EQ(f.items[0].value.size(), 4u);
    const auto first = recordFrom(f, 2180);
    EXPECT_EQ(int64At(itemOf(first, 2180)), 4002);
    EXPECT_EQ(int32At(itemOf(first, 8482)), 1006) << "status 101 without flag 0x1";
    EXPECT_EQ(textFrom(itemOf(first, 4150), 0), catalogueText(0x23000307))
        << "an incremental of agent type 1";
    EXPECT_EQ(textFrom(itemOf(first, 4153), 0), catalogueText(0x230002f6));
    // The closing 4121 holds 1 because a full backup (4004) ended the cycle; for the last job it
    // holds 0.
    EXPECT_EQ(int32At(f.items.back()), 1) << "a full backup closes the cycle";
}

TEST_F(DependentJobs, TheLastJobHasAnEmptyCycleAndAnUnknownJobFails) {
    // 4004 has no later jobs, so only the opening and closing items come back, the closing one
    // holding 0.
    const evreply::Frame last = ask("field 8 4004\n", true);
    EXPECT_EQ(tagsOf(last), std::vector<uint32_t>({2051, 4121}));
    EXPECT_EQ(int32At(last.items[1]), 0);

    // For unknown job 4999 the handler returns 0, and the opening item holds 0 followed, at byte
    // 4, by a catalogue text carrying the job id.
    const evreply::Frame unknown = ask("field 8 4999\n", false);
    ASSERT_EQ(tagsOf(unknown), std::vector<uint32_t>({2051}));
    EXPECT_EQ(int32At(unknown.items[0]), 0);
    EXPECT_EQ(textFrom(unknown.items[0], 4), catalogueText(0x23000141, 4999LL));
    EXPECT_TRUE(log.contains("Unable to getDependentBackups for job [4999]"));
}

TEST_F(DependentJobs, OnlyForAUserWhoSeesThePolicyTheJobWroteTo) {
    // The operator has no right on policy 2, which 4001's attempts wrote to, so only the error
    // item comes back.
    const evreply::Frame refused = ask("field 8 4001\n", false, kOperator);
    EXPECT_EQ(tagsOf(refused), std::vector<uint32_t>({evreply::kErrorItemTag}));
    grantPolicyRights(kOperator, 2);
    EXPECT_EQ(tagsOf(ask("field 8 4001\n", true, kOperator)).front(), 2051u);
    // A job without attempts tells no policy: administrators only.
    EXPECT_EQ(tagsOf(ask("field 8 4002\n", false, kOperator)),
              std::vector<uint32_t>({evreply::kErrorItemTag}));
}

// The cycle of a job shows a user only the jobs the job lists would show: of policies the user sees, and of
// clients the user sees.
TEST_F(DependentJobs, OnlyTheCyclesJobsOfPoliciesAndClientsTheUserSees) {
    // 4003 ran after the subclient had moved to policy 3; 4002 wrote to policy 2.
    execSql(
        "UPDATE JMBkpAtmptStats SET archGrpId = 3 WHERE jobId = 4003;"
        "INSERT INTO JMBkpAtmptStats (jobId, number, phase, zoneraId, copyId, archGrpId) VALUES "
        "(4002, 1, 4, 2, 1, 2)");
    // Collects a frame's job ids (64-bit values of tag 2180) in order.
    auto jobsIn = [](const evreply::Frame& f) {
        std::vector<long long> jobs;
        for (const evreply::Item& item : f.items)
            if (item.tag == 2180) jobs.push_back(int64At(item));
        return jobs;
    };
    // After the updates the administrator sees both jobs: 4002 now has an attempt on policy 2 and
    // 4003 one on policy 3.
    EXPECT_EQ(jobsIn(ask("field 8 4001\n", true)), (std::vector<long long>{4002, 4003}));

    grantPolicyRights(kOperator, 2);
    // With the policy right but no client right, every job of client 201 is dropped; the cycle
    // comes back empty but still as a success.
    const evreply::Frame noClient = ask("field 8 4001\n", true, kOperator);
    EXPECT_EQ(tagsOf(noClient), std::vector<uint32_t>({2051, 4121})) << "no right on the subclient's client";
    EXPECT_TRUE(log.contains("user [2] doesn't have visibility on Client id [201]."));

    grantClientRight(kOperator, 201);
    EXPECT_EQ(jobsIn(ask("field 8 4001\n", true, kOperator)), (std::vector<long long>{4002}))
        << "not the job of policy 3";
    grantPolicyRights(kOperator, 3);
    EXPECT_EQ(jobsIn(ask("field 8 4001\n", true, kOperator)), (std::vector<long long>{4002, 4003}));
}

TEST_F(DependentJobs, AttemptTotalsAddUpEveryAttempt) {
    EvArchMgr mgr;
    long long uncompressed = -1, compressed = -1, objects = -1;
    // Sums every attempt of 4001: 600 + 300 = 900 uncompressed, 300 + 100 = 400 compressed and 10
    // + 5 = 15 objects.
    mgr.getJobAttemptInfo(4001, uncompressed, compressed, objects);
    EXPECT_EQ(uncompressed, 900);
    EXPECT_EQ(compressed, 400);
    EXPECT_EQ(objects, 15);

    // 4002 has no attempt, so the three totals add up to 0 and the miss is logged.
    mgr.getJobAttemptInfo(4002, uncompressed, compressed, objects);
    EXPECT_EQ(uncompressed + compressed + objects, 0);
    EXPECT_TRUE(log.contains("no attempt found for job [4002] in atmptStatsTbl"));
}
