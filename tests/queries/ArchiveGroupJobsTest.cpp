// The jobs of a storage policy (reply 9218), headed by its snapshot operation marks.
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Fixture on policy 2: subclients 7 (type 1), 8 (type 29) and 9 (type 22) each have a full backup,
// jobs 2001 to 2003, on copy 1. Job 2004 is recorded under policy 3's copy 3, so policy 2's list
// counts three jobs.
class PolicyJobs : public QueryTest {
  protected:
    PolicyJobs() {
        seedPolicyWorld();
        execSql(
            "INSERT INTO APP_bNYType (type, name) VALUES (22, 'Database'), (29, 'Mail');"
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
            "subclientName) "
            "VALUES (7, 201, 1, 1, 1, 2, 'ddbbackup'), (8, 201, 29, 1, 1, 2, 'mailbox'), "
            "(9, 201, 22, 1, 1, 2, 'database');"
            "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, backupLevel) VALUES "
            "(2001, 2, 7, 1, 1), (2002, 2, 8, 1, 1), (2003, 2, 9, 1, 1), (2004, 2, 2, 1, 1);"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(2001, 7, 2, 1, 100), (2002, 8, 2, 1, 100), (2003, 9, 2, 1, 100), (2004, 2, 3, 3, 100)");
    }
    // Forced results would otherwise outlive the test that set them.
    void TearDown() override { managers::clearForcedResults(); }

    // Not static, so count lives in the fixture instance and starts at 0 in each test.
    std::vector<evreply::Frame> ask(const std::string& records, uint32_t user = kAdmin) {
        auto info = request(user, records);
        count = send<&EvArchMgr::onMsgGetArchiveGroupJobs>(*info);
        return replies(*info);
    }
    // Returns the text of the last getJobListByPolicy log record, or an empty string when the
    // manager was never called.
    std::string loggedArguments() const {
        std::string text;
        for (const EvLogRecord& r : log.records())
            if (r.tag == "ArchiveManagerKH::getJobListByPolicy") text = r.text;
        return text;
    }
    long long count = 0;
};

}  // namespace

TEST_F(PolicyJobs, RecordsReachTheManagerInAnyOrder) {
    struct Case {
        const char* name;
        std::string records;
        const char* arguments;
    };
    const Case cases[] = {
        {"ids before and after the 9125 record",
         "record 2009 int 201\n" + intsRecord(9125, {0, 2, 0, 8, 0, 5, 0, 3, 4, 6}) + "record 4105 int 9\n",
         "policy 2 selectors D 0 E -1 F -1 G 5 H 3 I 4 J 6 ids [201 9] user 1"},
        {"no 9125 record", "record 2009 int 201\n",
         "policy 0 selectors D 2 E -1 F -1 G -1 H 0 I 0 J 0 ids [201] user 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        ask(c.records);
        EXPECT_EQ(loggedArguments(), c.arguments);
    }
}

TEST_F(PolicyJobs, Item2781ByTheSubclientsNameAndAgentType) {
    const auto frames = ask(intsRecord(9125, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 9218u);
    // The count is 3 because job 2004 is on another policy.
    EXPECT_EQ(count, 3);
    struct Expected {
        long long job;
        int32_t value2781;
    };
    // The manager leaves the value for 2781 at 0: only agent type 29 passes it on.
    const Expected expected[] = {{2001, 512}, {2002, 0}, {2003, 512}};
    size_t at = 0;
    for (const Expected& e : expected) {
        // Each record is read from the sum of the earlier records' sizes.
        const auto job = recordFrom(frames[0], 2018, at);
        at += job.size();
        ASSERT_FALSE(job.empty());
        EXPECT_EQ(int64At(itemOf(job, 2180)), e.job);
        EXPECT_EQ(int32At(itemOf(job, 2781)), e.value2781) << e.job;
        EXPECT_EQ(itemOf(job, 2782).value.size(), 4u) << "no copy attributes: id 0 and no text";
        EXPECT_EQ(int32At(itemOf(job, 8482)), 1) << "the job status itself";
    }
    EXPECT_EQ(tagsOf(frames[0]).front(), 2018u) << "no snapshot operation is on: no item 9590";
}

TEST_F(PolicyJobs, SnapshotOperationMarksHeadTheReply) {
    execSql(
        "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (2, 1);"
        "INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1)");
    // With both properties enabled on policy 2, item 9590 with value 3 comes before any job
    // record.
    const auto frames = ask(intsRecord(9125, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_FALSE(frames[0].items.empty());
    EXPECT_EQ(frames[0].items[0].tag, 9590u);
    EXPECT_EQ(int32At(frames[0].items[0]), 3);
}

TEST_F(PolicyJobs, AnyFailingStepAnswersStatusZero) {
    // Each operation is forced to fail in turn. Every one gives the same status text and a count
    // of 0, and each logs its own line.
    const char* operations[] = {"ArchiveManagerKH::getJobListByPolicy",
                                "AMMaterializeSnapshotProp::lookupProp", "AMDeferredCatalogProp::lookupProp"};
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        managers::forceResult(operation, 2);
        const auto frames = ask(intsRecord(9125, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        managers::clearForcedResults();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].kind, evreply::kStatusResponse);
        EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.end()),
                  "Failed to get job list for the storage policy");
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(log.contains("getJobListByPolicy for archive group 2 failed"));
    EXPECT_TRUE(log.contains("Lookup Backup copy Prop for archGroupId[2] failed"));
    EXPECT_TRUE(log.contains("Lookup Deferred catalog Prop for archGroupId[2] failed"));
}

TEST_F(PolicyJobs, OnlyWhatTheUserMaySee) {
    // Rights on policy 2 but not on its client: an empty list.
    grantPolicyRights(kOperator, 2);
    auto frames = ask(intsRecord(9125, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}), kOperator);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].items.empty());
    EXPECT_EQ(count, 0);
    // The client but not the policy: refused, whatever the client.
    grantClientRight(kOperator, 201);
    // Policy 3 is named here although the operator holds rights only on policy 2.
    frames = ask(intsRecord(9125, {0, 3, 0, 0, 0, 0, 0, 0, 0, 0}), kOperator);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({evreply::kErrorItemTag}));
}
