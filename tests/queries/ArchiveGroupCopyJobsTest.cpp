// The jobs of a copy (reply 9021) and its extended-retention jobs (reply 5753), asked by fixed fields
// (mode 1) or by records (mode 2).
#include <gtest/gtest.h>

#include <cstring>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "managers/ForcedResults.h"
#include "queries/QueryVisibility.h"

namespace {

// Fixture for the copy job lists. It provides two jobs of subclient 1 on policy 2, a helper to
// send a request in either mode, and a reader for the argument block the manager logged. Forced
// manager results are cleared after each test.
class CopyJobs : public QueryTest {
  protected:
    CopyJobs() {
        seedPolicyWorld();
        // Jobs of subclient 1 (agent type 1) on policy 2: 1001 a full backup on both copies, 1002 an
        // incremental backup still to be copied to copy 2.
        execSql(
            "INSERT INTO APP_Zonera (id, aliasName) VALUES (2, 'manager');"
            "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, "
            "totalUncompBytes, "
            "totalCompBytes, userName, backupLevel, jobFlags) VALUES "
            "(1001, 2, 1, 1, 1735689600, 1735690800, 2000, 1000, 'admin', 1, 0), "
            "(1002, 2, 1, 1, 1735776000, 1735776900, 300, 100, 'admin', 2, 256);"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(1001, 1, 2, 1, 100), (1001, 1, 2, 2, 100), (1002, 1, 2, 1, 100), (1002, 1, 2, 2, 102)");
    }
    // Forced results are set through free functions of the managers layer. Clearing them here
    // keeps one test's forced failure from reaching the next test.
    void TearDown() override { managers::clearForcedResults(); }

    // Mode 1 goes to the fixed-field handler and any other mode goes to the V2 record handler. The
    // handler's return is kept in lastCount, so a test can check it after reading the frames.
    static std::vector<evreply::Frame> ask(const std::string& records, int mode, uint32_t user = kAdmin) {
        auto info = request(user, records);
        const long long count = mode == 1 ? send<&EvArchMgr::onMsgGetArchiveGroupCopyJob>(*info)
                                          : send<&EvArchMgr::onMsgGetArchiveGroupCopyJobsV2>(*info);
        auto frames = replies(*info);
        lastCount = count;
        return frames;
    }
    // Static because ask is static; it holds only the count of the most recent call.
    static inline long long lastCount = 0;

    // The argument block the manager stand-in logged for its last call.
    std::string loggedArguments(const char* operation) const {
        // Keeps the text of the last log record carrying the given tag, so a later call overwrites
        // an earlier one. The result is an empty string when the manager was never called.
        std::string text;
        for (const EvLogRecord& r : log.records())
            if (r.tag == operation) text = r.text;
        return text;
    }
};

}  // namespace

TEST_F(CopyJobs, BothModesReachTheManagerWithTheArgumentBlock) {
    struct Case {
        const char* name;
        std::string request;
        int mode;
        const char* arguments;
    };
    // The 9125 ints map by position. Position 1 is the policy, 2 the copy, 3 to 5 selectors E, F
    // and G, 6 selector D, and 7 and 8 selectors H and I; position 0 never shows in the block.
    // Locale is 0 unless a locale line is sent. In the third case 6, 11 and 12 pass through as E,
    // F and G. In the last case E of 0 stays 0, while F and G of 0 become -1. The 201 sent before
    // the 9125 record is not counted.
    const Case cases[] = {
        {"mode 1 fixed fields", "locale 9\nfield 8 5\nfield 12 2\nfield 16 2\nfield 20 0\nfield 24 7\n", 1,
         "locale 9 policy 2 copy 2 selectors D 7 E -1 F -1 G -1 H 0 I 0 ids [] user 1"},
        {"mode 2 selector E 8 is -1, F and G 0 stay -1",
         "locale 9\n" + intsRecord(9125, {5, 2, 2, 8, 0, 0, 7, 3, 4}), 2,
         "locale 9 policy 2 copy 2 selectors D 7 E -1 F -1 G -1 H 3 I 4 ids [] user 1"},
        {"mode 2 selectors taken as they come", intsRecord(9125, {5, 2, 2, 6, 11, 12, 7, 3, 4}), 2,
         "locale 0 policy 2 copy 2 selectors D 7 E 6 F 11 G 12 H 3 I 4 ids [] user 1"},
        {"mode 2 ids count only after the copy is named",
         "record 2009 int 201\n" + intsRecord(9125, {0, 2, 2, 0, 0, 0, 0, 0, 0}) +
             "record 2009 int 201\nrecord 4105 int 7\n",
         2, "locale 0 policy 2 copy 2 selectors D 0 E 0 F -1 G -1 H 0 I 0 ids [201 7] user 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log for each case makes loggedArguments see only this case's call.
        log.clear();
        ask(c.request, c.mode);
        EXPECT_EQ(loggedArguments("ArchiveManagerKH::getJobListByAGC"), c.arguments);
    }
}

TEST_F(CopyJobs, EachVisibleJobIsOneRecordInTheConsolesItemOrder) {
    const auto frames = ask("field 12 2\nfield 16 2\n", 1);
    ASSERT_EQ(frames.size(), 1u);
    const evreply::Frame& f = frames[0];
    EXPECT_EQ(f.replyId, 9021u);
    // The count is 2: jobs 1001 and 1002 are both on copy 2.
    EXPECT_EQ(lastCount, 2);
    // A job record is 48 tags long and ends in 2052, with 4305 appearing twice; two jobs give the
    // sequence twice.
    const std::vector<uint32_t> record = {
        2018, 2180, 8193, 2009, 9797, 2230, 2011, 2012, 2013, 4153, 4201, 4154, 4202, 4304, 8482, 9154,
        9616, 9674, 4150, 9362, 9022, 4152, 4302, 4303, 2760, 2761, 4159, 4160, 9186, 9483, 4161, 2758,
        4305, 4305, 4316, 2755, 5767, 9183, 9367, 9184, 9185, 9224, 9229, 2407, 9567, 9638, 9812, 2052};
    std::vector<uint32_t> both = record;
    both.insert(both.end(), record.begin(), record.end());
    ASSERT_EQ(tagsOf(f), both);

    // recordFrom with no start reads the first record beginning at tag 2018. The second record is
    // read from the first one's size onward.
    const auto full = recordFrom(f, 2018);
    EXPECT_EQ(int64At(itemOf(full, 2180)), 1001);
    EXPECT_EQ(textFrom(itemOf(full, 2018), 4), "manager");
    // Agent type 1 still sends the instance item, but only as a 4-byte zero id with no name text.
    EXPECT_EQ(int32At(itemOf(full, 2011)), 0) << "File System jobs show no instance";
    EXPECT_EQ(itemOf(full, 2011).value.size(), 4u);
    EXPECT_EQ(textFrom(itemOf(full, 2012), 4), "defaultBackupSet");
    // The values come straight from job 1001's seeded row: servStartDate, totalUncompBytes and
    // totalCompBytes.
    EXPECT_EQ(int32At(itemOf(full, 4201)), 1735689600);
    EXPECT_EQ(int64At(itemOf(full, 4160)), 2000);
    EXPECT_EQ(int64At(itemOf(full, 9186)), 1000);
    // The duration is end minus start: 1735690800 - 1735689600 = 1200 seconds, shown as 0:20:00.
    EXPECT_EQ(textFrom(itemOf(full, 4152), 0), "0:20:00");
    // Item 8482 holds a code of 1002 for job 1001, followed at offset 4 by the text that the
    // catalogue gives for that id.
    EXPECT_EQ(int32At(itemOf(full, 8482)), 1002);
    EXPECT_EQ(textFrom(itemOf(full, 8482), 4), catalogueText(0x230002ee))
        << "the status text, by its catalogue id";
    EXPECT_EQ(textFrom(itemOf(full, 4150), 0), catalogueText(0x23000305)) << "a full backup of agent type 1";

    const auto incremental = recordFrom(f, 2018, full.size());
    EXPECT_EQ(int64At(itemOf(incremental, 2180)), 1002);
    // Bit 0x100 of jobFlags 256 gives 1 here, and item 5767 below carries the raw flags.
    EXPECT_EQ(int32At(itemOf(incremental, 8193)), 1) << "job flag 0x100";
    EXPECT_EQ(int32At(itemOf(incremental, 5767)), 256);
    EXPECT_EQ(int32At(itemOf(incremental, 9154), 4), 1004) << "status 102 with no flag 0x1";
    EXPECT_EQ(int32At(itemOf(incremental, 4316)), 3) << "job flag 0x100 makes copy-attribute code 3";
}

TEST_F(CopyJobs, AgentTypesDecideWhetherInstanceOrBackupSetIsShown) {
    // Subclient 1 moves to agent type 22, and subclient 5 of type 29 gets job 1005 on copy 1 with
    // start time 0 and datastats status 0. Asking for copy 1 then lists 1001 and 1002 (type 22)
    // followed by 1005.
    execSql(
        "INSERT INTO APP_bNYType (type, name) VALUES (22, 'Database'), (29, 'Mail');"
        "UPDATE APP_Application SET appTypeId = 22 WHERE id = 1;"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
        "subclientName) "
        "VALUES (5, 201, 29, 1, 1, 2, 'mailbox');"
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, backupLevel) VALUES "
        "(1005, 2, 5, 1, 0, 1);"
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1005, 5, 2, 1, "
        "0)");
    const auto frames = ask("field 12 2\nfield 16 1\n", 1);
    ASSERT_EQ(frames.size(), 1u);
    const auto database = recordFrom(frames[0], 2018);
    EXPECT_EQ(textFrom(itemOf(database, 2011), 4), "DefaultInstance") << "type 22 has instances";
    // A 4-byte item is an id with no name text.
    EXPECT_EQ(itemOf(database, 2012).value.size(), 4u) << "type 22 has no backup sets";
    size_t at = 0;
    std::vector<evreply::Item> mail;
    // Each step starts at the sum of the earlier records' sizes. After three steps, mail holds the
    // third record, job 1005.
    for (int i = 0; i < 3; ++i) {
        mail = recordFrom(frames[0], 2018, at);
        at += mail.size();
    }
    ASSERT_EQ(int64At(itemOf(mail, 2180)), 1005);
    EXPECT_EQ(itemOf(mail, 2011).value.size(), 4u) << "type 29 has no instances";
    EXPECT_EQ(textFrom(itemOf(mail, 2012), 4), "defaultBackupSet");
    EXPECT_EQ(textFrom(itemOf(mail, 4153), 0), catalogueText(0x230002f6))
        << "a start time of 0 shows the no-time text";
    EXPECT_EQ(int32At(itemOf(mail, 4201)), 0);
    EXPECT_EQ(int32At(itemOf(mail, 8482)), 1007) << "status 0";
}

TEST_F(CopyJobs, JobsOfClientsTheUserMayNotSeeAreLeftOut) {
    // The operator has rights on policy 2 and on client 202 only. Job 1006, of subclient 6 on
    // client 202, is then the one visible job of copy 2. Jobs 1001 and 1002 on client 201 are each
    // dropped and logged, which gives the count of 2.
    grantPolicyRights(kOperator, 2);
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (202, 'laptop');"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
        "subclientName) "
        "VALUES (6, 202, 1, 1, 1, 2, 'home');"
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, backupLevel) VALUES (1006, 2, 6, 1, 1);"
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1006, 6, 2, 2, "
        "100)");
    grantClientRight(kOperator, 202);
    const auto frames = ask("field 12 2\nfield 16 2\n", 1, kOperator);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(lastCount, 1);
    EXPECT_EQ(tagsOf(frames[0]).front(), 2018u);
    EXPECT_EQ(int64At(itemOf(frames[0].items, 2180)), 1006);
    EXPECT_EQ(log.count("user [2] doesn't have visibility on Client id [201]."), 2u);

    // No visible client: an empty reply, and 0.
    const auto none = ask("field 12 2\nfield 16 1\n", 1, kOperator);
    // Copy 1 holds only client 201's jobs, so the reply is still one frame, just without items.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].items.empty());
    EXPECT_EQ(lastCount, 0);
}

// The lists ask about each client once per request and about an administrator once for all clients: the
// answer for one client never decides another's, in whatever order their jobs come.
TEST_F(CopyJobs, EachJobIsShownByTheRightsOnItsOwnClient) {
    grantPolicyRights(kOperator, 2);
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (202, 'laptop'), (203, 'agent'), (204, 'desk');"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
        "subclientName) VALUES (6, 202, 1, 1, 1, 2, 'home'), (7, 203, 1, 1, 1, 2, 'ma'), "
        "(8, 204, 1, 1, 1, 2, 'desk');"
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, backupLevel) VALUES (1003, 2, 6, 1, 1), "
        "(1004, 2, 1, 1, 1), (1005, 2, 7, 1, 1), (1006, 2, 8, 1, 1), (1007, 2, 6, 1, 1);"
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
        "(1003, 6, 2, 2, 100), (1004, 1, 2, 2, 100), (1005, 7, 2, 2, 100), (1006, 8, 2, 2, 100), "
        "(1007, 6, 2, 2, 100);"
        // A right on the client, and one on the client as a media agent; none on 201 and 204.
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 202, 0), "
        "(2, 11, 203, 0)");
    // Collects the 2180 job ids of every frame, in order.
    auto jobIds = [](const std::vector<evreply::Frame>& frames) {
        std::vector<int64_t> ids;
        for (const evreply::Frame& frame : frames)
            for (const evreply::Item& item : frame.items)
                if (item.tag == 2180) ids.push_back(int64At(item));
        return ids;
    };
    // Jobs on 202 (1003, 1007) and on 203 (1005) are kept. The order 1003 (202), 1004 (201), 1005
    // (203), 1006 (204), 1007 (202) checks that a refusal for one client does not carry over to
    // the next job.
    const std::vector<int64_t> seen = {1003, 1005, 1007};
    EXPECT_EQ(jobIds(ask("field 12 2\nfield 16 2\n", 1, kOperator)), seen);
    EXPECT_EQ(lastCount, 3);
    EXPECT_EQ(log.count("user [2] doesn't have visibility on Client id [201]."), 3u) << "1001, 1002, 1004";
    // Job 1006 is the only job on client 204.
    EXPECT_EQ(log.count("user [2] doesn't have visibility on Client id [204]."), 1u);
    // The admin sees all seven jobs, in job id order.
    EXPECT_EQ(jobIds(ask("field 12 2\nfield 16 2\n", 1)),
              std::vector<int64_t>({1001, 1002, 1003, 1004, 1005, 1006, 1007}));

    // The jobs of the whole policy, by the same rights.
    auto policyJobs = [&](uint32_t user) {
        // Whole-policy request with policy 2 at position 1 of the ten-int 9125 record.
        auto info = request(user, intsRecord(9125, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        send<&EvArchMgr::onMsgGetArchiveGroupJobs>(*info);
        return jobIds(replies(*info));
    };
    EXPECT_EQ(policyJobs(kOperator), seen);
    EXPECT_EQ(policyJobs(kAdmin), std::vector<int64_t>({1001, 1002, 1003, 1004, 1005, 1006, 1007}));
}

TEST_F(CopyJobs, AUserWithoutRightsOnThePolicyGetsNoJobAtAll) {
    // The operator has a client right on 201 but no policy rights. The result is the lone error
    // item, a count of 0, and no getJobListByAGC record in the log.
    grantClientRight(kOperator, 201);
    const auto frames = ask("field 12 2\nfield 16 2\n", 1, kOperator);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({evreply::kErrorItemTag}));
    EXPECT_EQ(lastCount, 0);
    EXPECT_TRUE(loggedArguments("ArchiveManagerKH::getJobListByAGC").empty()) << "the manager is not asked";
}

TEST_F(CopyJobs, ExtendedRetentionJobsAreTheCopysFullBackupsItsRulesKeep) {
    // With an extended retention rule on copy 2, field 20 1 switches the reply to 5753. Only the
    // full backup 1001 (backupLevel 1) comes back, in a 29-tag record of its own; incremental 1002
    // does not.
    execSql("INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule) VALUES (2, 365, 4)");
    const auto frames = ask("field 12 2\nfield 16 2\nfield 20 1\n", 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 5753u);
    EXPECT_EQ(lastCount, 1);
    EXPECT_EQ(tagsOf(frames[0]),
              std::vector<uint32_t>({2180, 8193, 4153, 4201, 4154, 4202, 4304, 8482,  9154, 9674,
                                     5767, 2231, 7321, 9362, 5760, 7322, 5761, 11138, 4302, 4303,
                                     2758, 4305, 9183, 9367, 9184, 9185, 9186, 9229,  2052}));
    EXPECT_EQ(int64At(itemOf(frames[0].items, 2180)), 1001);
    // The rfind at position 0 checks that the logged block starts with locale, policy and copy.
    EXPECT_TRUE(loggedArguments("ArchiveManagerKH::getERJobsByAGC").rfind("locale 0 policy 2 copy 2", 0) ==
                0);
}

// The extended-retention jobs of a copy leave out the clients the copy's job list leaves out.
TEST_F(CopyJobs, ExtendedRetentionJobsOfClientsTheUserMayNotSeeAreLeftOut) {
    execSql(
        "INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule) VALUES (2, 365, 4);"
        "INSERT INTO APP_Client (id, name) VALUES (202, 'laptop');"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
        "subclientName) VALUES (6, 202, 1, 1, 1, 2, 'home');"
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, backupLevel) VALUES (1006, 2, 6, 1, 1);"
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1006, 6, 2, 2, "
        "100)");
    // Reads the 2180 job ids of the first frame, throwing if there is no frame.
    auto jobsIn = [](const std::vector<evreply::Frame>& frames) {
        std::vector<long long> jobs;
        for (const evreply::Item& item : frames.at(0).items)
            if (item.tag == 2180) jobs.push_back(int64At(item));
        return jobs;
    };
    // The admin gets the full backups of client 201 (1001) and client 202 (1006).
    EXPECT_EQ(jobsIn(ask("field 12 2\nfield 16 2\nfield 20 1\n", 1)), (std::vector<long long>{1001, 1006}));
    grantPolicyRights(kOperator, 2);
    grantClientRight(kOperator, 202);
    // With rights on policy 2 and client 202 only, the operator keeps 1006, and client 201 is
    // logged as not visible.
    const auto frames = ask("field 12 2\nfield 16 2\nfield 20 1\n", 1, kOperator);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 5753u);
    EXPECT_EQ(jobsIn(frames), (std::vector<long long>{1006}));
    EXPECT_EQ(lastCount, 1);
    EXPECT_TRUE(log.contains("user [2] doesn't have visibility on Client id [201]."));
}

TEST_F(CopyJobs, AFailedListIsAnsweredWithStatusZeroAndNoReply) {
    struct Case {
        const char* operation;
        const char* request;
        int mode;
        const char* text;
    };
    // Each case forces its manager operation to return 2. The reply is then one status frame with
    // messageId 0 whose body is the failure text, and the count is 0.
    const Case cases[] = {
        {"ArchiveManagerKH::getJobListByAGC", "field 12 2\nfield 16 2\n", 1,
         "Failed to get job list for the storage policy copy"},
        {"ArchiveManagerKH::getERJobsByAGC", "field 12 2\nfield 16 2\nfield 20 1\n", 1,
         "Failed to get ER jobs for the storage policy copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        managers::forceResult(c.operation, 2);
        const auto frames = ask(c.request, c.mode);
        // Cleared straight after the call, so only one operation is ever forced at a time across
        // the cases.
        managers::clearForcedResults();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].kind, evreply::kStatusResponse);
        EXPECT_EQ(frames[0].messageId, 0u);
        EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.end()), c.text);
        EXPECT_EQ(lastCount, 0);
    }
    EXPECT_TRUE(log.contains("getJobListByAGC for copy 2 failed"));
    EXPECT_TRUE(log.contains("getERJobsByAGC for copy 2 failed"));

    auto info = request(kAdmin, "field 12 2\nfield 16 2\n");
    EvArchMgr mgr;
    // Calling the shared handler directly with 3 as its version argument returns 0 and answers
    // with a status body naming the wrong protocol version.
    EXPECT_EQ(mgr.handleGetArchiveGroupCopyJobs(info.get(), 3), 0);
    const auto wrong = replies(*info);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(std::string(wrong[0].body.begin(), wrong[0].body.end()),
              "protocol version to get backups in archive group copy is incorrect");
}

TEST_F(CopyJobs, RunningAdminJobsBringTheirProgressIntoTheListFirst) {
    // A running aux copy to copy 2 has copied job 1002 by now; the list shows it copied (100).
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, killReason, opType) "
        "VALUES "
        "(9001, 2, 1, 2, 2, 0, '', 1);"
        "INSERT INTO JMAdminJobProgress (adminJobId, jobId, copyId, status) VALUES (9001, 1002, 2, 100)");
    const auto frames = ask("field 12 2\nfield 16 2\n", 1);
    ASSERT_EQ(frames.size(), 1u);
    const auto first = recordFrom(frames[0], 2018);
    const auto second = recordFrom(frames[0], 2018, first.size());
    // Job 1002's datastats status on copy 2 is 102, but its record reads 100 from the progress
    // row.
    EXPECT_EQ(int32At(itemOf(second, 9154)), 100);
    // The progress table is empty after the request.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMAdminJobProgress"), 0);
}
