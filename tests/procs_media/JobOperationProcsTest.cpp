// Operations on the jobs of copies: pick for refresh, pin and unpin, deletion of chosen or of all jobs, and
// whether subclients' log storage policy would change; with the XML texts their callers build.
#include <gtest/gtest.h>

#include "Db/Proc/ArchPickJobOnCopyForRefresh.h"
#include "Db/Proc/CheckLogPolicyWillChange.h"
#include "Db/Proc/archGroupCopyDeleteAllJobs.h"
#include "Db/Proc/archPinJobsOnCopy.h"
#include "Db/Proc/deleteMultipleBackupByJobCopy.h"
#include "MediaWorld.h"
#include "messages/AstrelOperations/PruneJobs.h"
#include "messages/MediaManager/PickJobReq.h"

using namespace world;

namespace {

// The pin list format is fixed. An empty list is just the opening and closing tags, and each job
// is a JobInfo element with a space before its '/>'. The large id is 4294967297 + 2147483647 =
// 6442450944, which is above 2^32, so a truncated id would show as a different number.
TEST(ProcInputTexts, PinListIsExact) {
    EXPECT_EQ(pinJobsXml({}), "<AstrelOperations_PinJobs></AstrelOperations_PinJobs>");
    EXPECT_EQ(pinJobsXml({{1000, 2, 11}}),
              "<AstrelOperations_PinJobs><JobInfo jobId=\"1000\" zoneraId=\"2\" archGrpCopyId=\"11\" "
              "/></AstrelOperations_PinJobs>");
    // A job id beyond 32 bits is written whole.
    EXPECT_EQ(pinJobsXml({{1, 0, 11}, {4294967297LL + 2147483647LL, 2, 12}, {7, 3, 13}}),
              "<AstrelOperations_PinJobs><JobInfo jobId=\"1\" zoneraId=\"0\" archGrpCopyId=\"11\" /><JobInfo "
              "jobId=\"6442450944\" zoneraId=\"2\" archGrpCopyId=\"12\" /><JobInfo jobId=\"7\" "
              "zoneraId=\"3\" archGrpCopyId=\"13\" /></AstrelOperations_PinJobs>");
}

// The subclient list writes spaces around '=' and a newline after each element.
TEST(ProcInputTexts, SubclientListIsExact) {
    EXPECT_EQ(subclientIdListXml({}), "<SubClientIdList></SubClientIdList>");
    EXPECT_EQ(subclientIdListXml({50}), "<SubClientIdList><subclient id = \"50\" />\n</SubClientIdList>");
    EXPECT_EQ(subclientIdListXml({50, 51, 52}),
              "<SubClientIdList><subclient id = \"50\" />\n<subclient id = \"51\" />\n<subclient id = \"52\" "
              "/>\n</SubClientIdList>");
}

// Builds the pick request through the PickJobReq message, with pick set to 1 or 0 and one job
// element per id, and returns the serialized XML.
std::string pickRequest(bool pick, std::vector<long long> jobs) {
    MediaManager::PickJobReq req;
    req.pick.set(pick ? 1 : 0);
    for (long long j : jobs) req.jobs.add().jobId.set(j);
    std::string xml;
    req.serialize(xml);
    return xml;
}

struct PickAnswer {
    int rc;
    int retVal;
    std::string jobs;
};

// Runs the pick for Daily on the given copy. o_retVal holds the reason code, and a null o_jobs is
// reported as "(null)".
PickAnswer pickJobs(int copyId, bool pick, std::vector<long long> jobs) {
    ArchPickJobOnCopyForRefresh b(nullptr);
    b.setValues(pickRequest(pick, std::move(jobs)).c_str(), kDaily, copyId);
    int rc = getOneRow(&b, false, -1, 0);
    const char* picked = b.getDataPtr()->o_jobs;
    return {rc, b.getDataPtr()->o_retVal, picked ? picked : "(null)"};
}

using JobOperationProcs = MediaWorldTest;

// Each refusal returns rc 0, with its reason in retVal and no picked jobs. One job that can't be
// picked refuses the whole list, as 1000 does beside 1001.
TEST_F(JobOperationProcs, PickAnswersTheReasonAJobCannotBePicked) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int copyId;
        bool pick;
        std::vector<long long> jobs;
        int retVal;
    } cases[] = {
        {"copy without deduplication", [] {}, kDailyOffsite, true, {1002}, 1},
        {"no picked job on the copy", [] {}, kDailyPrimary, true, {1002, 4242}, 3},
        {"a job on the active store", [] {}, kDailyPrimary, true, {1000, 1001}, 6},
        {"a bad job",
         [] { execSql("UPDATE JMJobDatastats SET status = 105 WHERE jobId = 1001"); },
         kDailyPrimary,
         true,
         {1001},
         5},
        {"a tape data path",
         [] {
             execSql(
                 "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag) VALUES (5, "
                 "11, 800, 21, 0)");
         },
         kDailyPrimary,
         true,
         {1001},
         4},
    };
    // Arrangements persist into later cases. In the tape case, job 1001 still has status 105, yet
    // the answer is 4, so the data-path reason is reported before the job-status reason.
    for (const Case& c : cases) {
        c.arrange();
        PickAnswer a = pickJobs(c.copyId, c.pick, c.jobs);
        EXPECT_EQ(a.rc, 0) << c.what;
        EXPECT_EQ(a.retVal, c.retVal) << c.what;
        EXPECT_EQ(a.jobs, "(null)") << c.what;
    }
    // None of the refused requests marked any job.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE pickedForRefresh <> 0"), 0);
}

TEST_F(JobOperationProcs, PickAndUnpickMarkTheJobsOfTheCopy) {
    // The unknown job 4242 is left out, and the picked ids come back as "1001, 1003".
    PickAnswer a = pickJobs(kDailyPrimary, true, {1001, 1003, 4242});
    EXPECT_EQ(std::make_tuple(a.rc, a.retVal, a.jobs), std::make_tuple(0, 0, std::string("1001, 1003")));
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats WHERE pickedForRefresh = 1"),
              "1001,1003");
    // Withdrawing a pick is allowed on the active store too.
    a = pickJobs(kDailyPrimary, false, {1000, 1001});
    EXPECT_EQ(std::make_tuple(a.retVal, a.jobs), std::make_tuple(0, std::string("1000, 1001")));
    // Only 1001 is unpicked: 1000 had no pick, and 1003 keeps its own pick.
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats WHERE pickedForRefresh = 1"), "1003");
}

TEST_F(JobOperationProcs, PickOfAnUnreadableRequestFailsTheCall) {
    ArchPickJobOnCopyForRefresh b(nullptr);
    // The request text breaks off inside an attribute. Unlike the refusals above, this fails the
    // call with an error code instead of a retVal.
    b.setValues("<PickJobReq pick=", kDaily, kDailyPrimary);
    int rc = getOneRow(&b, false, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    EXPECT_NE(std::string(b.getErrorStr(rc)).find("pick request cannot be read"), std::string::npos);
}

// Pins (1) or unpins (0) the listed jobs as kAdmin until the given time. The call itself must
// succeed, and r_retVal carries the result.
int pin(int pinOrUnpin, long long until, const std::vector<PinJobInfo>& jobs) {
    ArchPinJobsOnCopy b(nullptr);
    b.setValues(pinOrUnpin, until, kAdmin, pinJobsXml(jobs).c_str());
    EXPECT_EQ(getOneRow(&b, false, -1, 0), 0) << b.getErrorStr(-1);
    return b.getDataPtr()->r_retVal;
}

// Runs the pin tests once per input mode.
class PinJobs : public BothInputModes {};

// The cases run in order and their pins add up. The last list mixes an unknown job, an index
// backup and job 1002 on copy 12; it still pins 1002 while answering 203.
TEST_P(PinJobs, PinsTheJobsItCanAndNamesWhyNotTheOthers) {
    struct Case {
        std::vector<PinJobInfo> jobs;
        int retVal;
    } cases[] = {
        {{}, 0},
        {{{1000, 2, 11}, {1001, 0, 11}}, 0},
        {{{1002, 2, 11}}, 9},    // job 1002 is not on copy 11
        {{{1000, 5, 11}}, 9},    // nor in Zonera 5
        {{{1003, 2, 11}}, 195},  // an index backup
        {{{4242, 2, 11}, {1003, 2, 11}, {1002, 2, 12}}, 203},
    };
    // Every case pins until 1700000000. A zoneraId of 0 is accepted for job 1001.
    for (const Case& c : cases) EXPECT_EQ(pin(1, 1700000000LL, c.jobs), c.retVal) << pinJobsXml(c.jobs);
    // Jobs 1000 and 1001 from the second case and 1002 from the last case are pinned, each on its
    // own copy.
    EXPECT_EQ(
        queryText("SELECT group_concat(jobId || ':' || archGrpCopyId || ':' || pinUntil) FROM JMJobDatastats "
                  "WHERE pinned = 1 ORDER BY jobId"),
        "1000:11:1700000000,1001:11:1700000000,1002:12:1700000000");
    // Unpinning 1000 and 1002 leaves only 1001 pinned.
    EXPECT_EQ(pin(0, 0LL, {{1000, 2, 11}, {1002, 2, 12}}), 0);
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats WHERE pinned = 1"), "1001");
    // A time below 1 pins for good.
    EXPECT_EQ(pin(1, -5LL, {{1000, 2, 11}}), 0);
    // A pin time of -5 is stored as pinUntil 0.
    EXPECT_EQ(queryInt("SELECT pinUntil FROM JMJobDatastats WHERE jobId = 1000"), 0);
}

INSTANTIATE_TEST_SUITE_P(JobOperations, PinJobs, ::testing::Values(false, true), inputModeName);

// Builds the prune request through the PruneJobs message, with one entry per (job, policy, copy)
// using zonera 2 and flags 0. Its description carries a single quote.
std::string pruneRequest(std::vector<std::tuple<long long, int, int>> jobs) {
    AstrelOperations::PruneJobs req;
    for (auto [job, policy, copy] : jobs) {
        auto& info = req.pruneDataInfo.add();
        info.jobId.set(job);
        info.zoneraId.set(2);
        info.pruneFlags.set(0);
        info.storagePolicyId.set(policy);
        info.copyId.set(copy);
    }
    req.description.set("user's cleanup");
    std::string xml;
    req.serialize(xml);
    return xml;
}

// Job 1001 is pinned first. As a result, 1001 is skipped, and so is 1002 when asked on copy 11,
// where it is not.
TEST_F(JobOperationProcs, DeletionDeletesWhatItMayAndNamesTheReasonsForTheRest) {
    execSql("UPDATE JMJobDatastats SET pinned = 1 WHERE jobId = 1001");
    DeleteMultipleBackupByJobCopy b(nullptr);
    b.setValues(kAdmin,
                pruneRequest({{1000, kDaily, 11}, {1001, kDaily, 11}, {1002, kDaily, 11}, {1002, kDaily, 12}})
                    .c_str());
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    const auto& r = *b.getDataPtr();
    EXPECT_EQ(r.retVal, 0);
    // Each kind of skip sets its own bit, and here both are set: 0x1 | 0x2 = 3.
    EXPECT_EQ(r.skippedCode, 0x1 | 0x2);
    // 1002 is still deleted through its entry for copy 12.
    EXPECT_STREQ(r.prunedJobIdList, "1000, 1002");
    EXPECT_STREQ(r.errorString, "2 of the jobs could not be deleted from their copies.");
    // 1002 is gone, and the pinned job 1001 stays.
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats"), "1001,1003");

    DeleteMultipleBackupByJobCopy clean(nullptr);
    clean.setValues(kAdmin, pruneRequest({{1003, kDaily, 11}}).c_str());
    ASSERT_EQ(getOneRow(&clean, false, -1, 0), 0);
    EXPECT_EQ(std::make_tuple(clean.getDataPtr()->retVal, clean.getDataPtr()->skippedCode),
              std::make_tuple(0, 0));
    // A request with nothing skipped leaves errorString empty.
    EXPECT_STREQ(clean.getDataPtr()->errorString, "");

    DeleteMultipleBackupByJobCopy garbled(nullptr);
    garbled.setValues(kAdmin, "not xml");
    // An unreadable request still returns rc 0; the failure shows as retVal -1 with a null job
    // list.
    ASSERT_EQ(getOneRow(&garbled, false, -1, 0), 0);
    EXPECT_EQ(garbled.getDataPtr()->retVal, -1);
    EXPECT_EQ(garbled.getDataPtr()->prunedJobIdList, nullptr);
}

TEST_F(JobOperationProcs, DeletionOfAllJobsOfACopyOrOfAPolicy) {
    // Deletes all jobs of a copy of a policy and returns retVal. The call itself must succeed.
    auto deleteAll = [](int policy, int copy) {
        ArchGroupCopyDeleteAllJobs b(nullptr);
        b.setValues(policy, copy);
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
        return b.getDataPtr()->retVal;
    };
    // A copy that doesn't belong to the policy is refused with 1, and nothing is deleted.
    EXPECT_EQ(deleteAll(kWeekly, kDailyOffsite), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats"), 4);
    // Only copy 0 stands for every copy: a negative id names no copy and deletes nothing.
    EXPECT_EQ(deleteAll(kDaily, -1), 1);
    // -2147483647 - 1 is INT_MIN, written this way so that no literal overflows int.
    EXPECT_EQ(deleteAll(kDaily, -2147483647 - 1), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats"), 4);
    // The Daily offsite copy loses its job 1002.
    EXPECT_EQ(deleteAll(kDaily, kDailyOffsite), 0);
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats"), "1000,1001,1003");
    // Job 2000 belongs to policy 2 and copy 21, so deleting all of Daily's jobs with copy 0 leaves
    // it in place.
    execSql("INSERT INTO JMJobDatastats (jobId, archGrpId, archGrpCopyId) VALUES (2000, 2, 21)");
    EXPECT_EQ(deleteAll(kDaily, 0), 0);
    EXPECT_EQ(queryText("SELECT group_concat(jobId) FROM JMJobDatastats"), "2000");
}

TEST_F(JobOperationProcs, LogPolicyChangesWhenASubclientLogsElsewhere) {
    // Daily names Logs for logs; Weekly names none, so it takes the logs itself. docs logs to Logs.
    struct Case {
        std::vector<int> subclients;
        int policy;
        int answer;
    } cases[] = {
        {{}, kDaily, 0},
        {{kAlphaDefault}, kWeekly, 0},
        {{kAlphaDocs}, kDaily, 0},
        {{kAlphaDocs}, kWeekly, 1},
        {{kAlphaDefault, kAlphaDocs, kBetaDb}, kWeekly, 1},
    };
    // An empty list answers 0. docs answers 1 against Weekly but 0 against Daily, and any list
    // containing docs answers 1 against Weekly.
    for (const Case& c : cases) {
        CheckLogPolicyWillChange b(nullptr);
        // The middle argument stays 0 in every call.
        b.setValues(subclientIdListXml(c.subclients).c_str(), 0, c.policy);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0) << b.getErrorStr(-1);
        EXPECT_EQ(b.getDataPtr()->o_isLogPolicyWillChange, c.answer) << subclientIdListXml(c.subclients);
    }
}

}  // namespace

namespace {

// Built on the deletion's transaction, the jobs go or stay with the copy.
TEST_F(JobOperationProcs, DeletionOfAllJobsFollowsTheTransactionItIsBuiltOn) {
    {
        // The procedure is built on this transaction, so its deletion can be undone.
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        ArchGroupCopyDeleteAllJobs b(&tran);
        b.setValues(kDaily, 0);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
        EXPECT_EQ(b.getDataPtr()->retVal, 0);
        // Inside the transaction, queryInt already sees no jobs.
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats"), 0);
        tran.rollbackTran();
    }
    // After the rollback, all four jobs are back.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats"), 4);
}

}  // namespace
