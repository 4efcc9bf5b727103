// The manager client's answers about jobs and subclients: forced full backups, snapshot jobs waiting for
// their catalog or backup copy, deduplication-database backup subclients, and the job selection of a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerWorld.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/ManagerResults.h"
#include "messages/MediaManager/CheckForArchiveJobReq.h"

namespace {

// Fixture with two policies and three subclients: 1 sends data and log to policy, 2 sends data to
// policy and log to other, 3 sends data to other and log to policy, so each test can tell a
// data-group match from a log-group match.
class JobChecks : public ManagerWorld {
  protected:
    void SetUp() override {
        policy = makePolicy("Policy");
        other = makePolicy("Other");
        const std::string p = std::to_string(policy), o = std::to_string(other);
        execSql("INSERT INTO APP_Application (id, dataArchGrpID, logArchGrpID) VALUES (1, " + p + ", " + p +
                "), (2, " + p + ", " + o + "), (3, " + o + ", " + p + ")");
    }

    int policy = 0;
    int other = 0;
};

}  // namespace

// Marking by policy takes the subclients whose data group is the policy, giving 1 and 2 but not 3,
// whose log alone goes there; the list call then adds 3, and because group_concat would show a
// repeated appId, the expected 1,2,3 shows subclient 1 is not marked twice.
TEST_F(JobChecks, ForcedFullBackupsMarkTheSubclientsOnce) {
    ASSERT_EQ(client.forceNextBackupAsFullByArchGroup(policy), 0) << client.getErrorText();
    EXPECT_EQ(
        queryText("SELECT group_concat(appId) FROM (SELECT appId FROM APP_ForcedFullBackup ORDER BY appId)"),
        "1,2");
    ASSERT_EQ(client.forceNextBackupAsFullForSCList({3, 1}), 0) << client.getErrorText();
    EXPECT_EQ(
        queryText("SELECT group_concat(appId) FROM (SELECT appId FROM APP_ForcedFullBackup ORDER BY appId)"),
        "1,2,3");
    // A list naming a subclient that does not exist marks none of them.
    execSql("DELETE FROM APP_ForcedFullBackup");
    // With 99 unknown the call returns kNoRow, and the empty table shows subclient 1 was not
    // marked either, so the list is all or nothing.
    EXPECT_EQ(client.forceNextBackupAsFullForSCList({1, 99}), amresult::kNoRow);
    EXPECT_EQ(queryInt("SELECT count(*) FROM APP_ForcedFullBackup"), 0);
}

TEST_F(JobChecks, PendingSnapshotJobsOfASubclientOnAPolicy) {
    const std::string p = std::to_string(policy), o = std::to_string(other);
    // Picked states are 101 to 103; a job whose disabled word has bit 0x1 is not picked.
    execSql(
        "INSERT INTO JMJobSnapshotStats (jobId, zoneraId, materializationStatus, disabled, appId, archGrpId) "
        "VALUES "
        "(1, 2, 101, 0, 1, " +
        p + "), (2, 2, 103, 0, 1, " + p + "), (3, 2, 104, 0, 1, " + p + "), (4, 2, 102, 1, 1, " + p +
        "), (5, 2, 102, 0, 2, " + p + "), (6, 2, 102, 0, 1, " + o + ")");
    // Trace for subclient 1 on policy: jobs 1 (101) and 2 (103) count, 3 is at 104, 4 has bit 0x1,
    // 5 belongs to subclient 2 and 6 to the other policy, giving 2; subclient 3 has no rows,
    // giving 0.
    int count = -1;
    ASSERT_EQ(client.hasJobsPendingMaterialize(1, policy, count, nullptr), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(client.hasJobsPendingMaterialize(3, policy, count, nullptr), 0);
    EXPECT_EQ(count, 0);

    execSql(
        "INSERT INTO JMJobSnapDeferredCatalogStats (jobId, zoneraId, catalogStatus, disabled, appId, "
        "archGrpId, "
        "unPickReason) VALUES (1, 2, 101, 0, 1, " +
        p + ", 0), (2, 2, 102, 2, 1, " + p + ", 0), (3, 2, 100, 0, 1, " + p + ", 0), (4, 2, 101, 0, 2, " + p +
        ", 0)");
    bool disabled = false;
    ASSERT_EQ(client.disablePendingSnapsForCatalog(1, policy, disabled, 16, 1, nullptr), 0);
    EXPECT_TRUE(disabled);
    // Jobs 1 and 2 get bit 1 ORed into disabled (0 becomes 1, 2 becomes 3) and unPickReason 16,
    // the 16 and 1 passed in, while job 3 at catalog status 100 and job 4 of subclient 2 stay 0:0.
    EXPECT_EQ(
        queryText(
            "SELECT group_concat(jobId || ':' || disabled || ':' || unPickReason, ' ') FROM (SELECT * FROM "
            "JMJobSnapDeferredCatalogStats ORDER BY jobId)"),
        "1:1:16 2:3:16 3:0:0 4:0:0");
    // After the first call both picked rows carry bit 0x1, and the repeat reports false.
    ASSERT_EQ(client.disablePendingSnapsForCatalog(1, policy, disabled, 16, 1, nullptr), 0);
    EXPECT_FALSE(disabled);
}

TEST_F(JobChecks, DeduplicationDatabaseBackupSubclients) {
    bool associated = true;
    ASSERT_EQ(client.isArchGroupAssociatedToDDBSubclient(policy, associated, nullptr), 0);
    EXPECT_FALSE(associated);
    // Subclient 3 backs up a deduplication database and sends its log data to the policy.
    execSql("INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, DDBSubClientId) VALUES (1, 1, 3)");
    // True because subclient 3's log group is the policy; once that log group is cleared the
    // policy no longer matches, while other still does through subclient 3's data group, so either
    // group links a policy to the subclient.
    ASSERT_EQ(client.isArchGroupAssociatedToDDBSubclient(policy, associated, nullptr), 0);
    EXPECT_TRUE(associated);
    execSql("UPDATE APP_Application SET logArchGrpID = 0 WHERE id = 3");
    ASSERT_EQ(client.isArchGroupAssociatedToDDBSubclient(policy, associated, nullptr), 0);
    EXPECT_FALSE(associated);
    ASSERT_EQ(client.isArchGroupAssociatedToDDBSubclient(other, associated, nullptr), 0);
    EXPECT_TRUE(associated);
}

TEST_F(JobChecks, JobSelectionNeedsACopyOfThePolicy) {
    const int copy = makeCopy(policy, "Primary");
    AuxCopyPruneManager prune;
    EXPECT_EQ(prune.updateAuxCopyPrune(policy, copy, 0, 1, nullptr), 0);
    // The copy belongs to policy, so naming it under other fails with kCopyNotFound.
    EXPECT_EQ(prune.updateAuxCopyPrune(other, copy, 0, 1, nullptr), amresult::kCopyNotFound);
    EXPECT_EQ(ArchiveManagerKH::getArchiveDBMaxRetryTimes(), 3);
}

TEST_F(JobChecks, ArchiveJobsOfThePoliciesOrJobsNamed) {
    execSql("INSERT INTO JMArchiveJob (jobId, zoneraId, archGrpId) VALUES (900, 2, " + std::to_string(other) +
            ")");
    // Builds one entity per policy, with entity type 17 and the policy id, and one job entry per
    // job id, serializes the request to XML and passes that text to the client.
    auto check = [&](std::vector<long long> policies, std::vector<long long> jobs, bool& exists) {
        MediaManager::CheckForArchiveJobReq request;
        for (long long id : policies) {
            TwEntities::GenericEntity& e = request.entities.add();
            e.entityType.set(17);
            e.storagePolicyId.set(id);
        }
        for (long long id : jobs) request.jobs.add().jobId.set(id);
        std::string xml;
        EXPECT_EQ(request.serialize(xml), 0);
        return client.archiveJobExistanceCheck(xml, exists);
    };
    bool exists = true;
    // A parsed request returns 1; exists is true only when a named policy or job has a row in
    // JMArchiveJob, here job 900 on other.
    ASSERT_EQ(check({policy}, {}, exists), 1);
    EXPECT_FALSE(exists);
    ASSERT_EQ(check({policy, other}, {}, exists), 1);
    EXPECT_TRUE(exists);
    ASSERT_EQ(check({}, {901}, exists), 1);
    EXPECT_FALSE(exists);
    ASSERT_EQ(check({}, {900}, exists), 1);
    EXPECT_TRUE(exists);

    std::string unreadable = "<CheckForArchiveJobReq";
    exists = false;
    // The unclosed tag cannot be parsed, so the call returns 0 instead of 1 and exists is expected
    // false.
    EXPECT_EQ(client.archiveJobExistanceCheck(unreadable, exists), 0);
    EXPECT_FALSE(exists);
}
