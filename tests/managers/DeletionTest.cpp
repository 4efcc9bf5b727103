// Deleting policies and copies: the reasons the check gives from what is stored, the jobs it stops, and
// deletions that take exactly what belongs to the policy or copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerWorld.h"
#include "managers/ManagerResults.h"

namespace {

// Tables with a row per copy that belongs to the copy, and the column naming it.
const std::vector<std::pair<std::string, std::string>> kCopyOwned = {
    {"archAgingRule", "copyId"},
    {"archAgingRuleExtended", "copyId"},
    {"archSelectiveCopy", "copyId"},
    {"archCopyMediaRefreshProp", "copyId"},
    {"MMDataPath", "CopyId"},
    {"archCopyToGlobalPolicy", "copyId"},
    {"SMCopyToRelationMap", "ArchGroupCopyId"},
    {"archCopySIDBStore", "copyId"},
    {"archCopyToApp", "copyId"},
    {"archCopyKeyPair", "copyId"},
    {"ArchCopyToKeyProvider", "copyId"},
    {"archGroupCopy", "id"}};
const std::vector<std::string> kPolicyOwned = {"ArchGroupControlHost", "archMaterializeSnapshotProp",
                                               "ArchDeferredCatalogProp"};

class Deletion : public ManagerWorld {
  protected:
    void SetUp() override {
        p1 = makePolicy("First");
        c1 = makeCopy(p1, "Primary");
        c2 = makeCopy(p1, "Secondary");
        makePrimary(p1, c1);
        p2 = makePolicy("Second");
        d1 = makeCopy(p2, "Primary");
        makePrimary(p2, d1);
        for (int copy : {c1, c2, d1}) giveEverything(copy);
        for (int policy : {p1, p2}) {
            const std::string p = std::to_string(policy);
            execSql("INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId) VALUES (" + p + ", 1)");
            execSql("INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (" + p + ", 1)");
            execSql("INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (" + p + ", 1)");
        }
    }

    // One row in every table that belongs to the copy, a seal-store task and a subclient pinned to its
    // data path.
    void giveEverything(int copy) {
        const std::string c = std::to_string(copy);
        for (const auto& [table, column] : kCopyOwned)
            if (table != "archGroupCopy")
                execSql("INSERT INTO " + table + " (" + column + ") VALUES (" + c + ")");
        execSql("INSERT INTO archTask (type) VALUES (1)");
        execSql("UPDATE archGroupCopy SET sealStoreTaskId = last_insert_rowid() WHERE id = " + c);
        execSql("INSERT INTO APP_AppToDataPath (componentNameId, dataPathId) SELECT 100 + " + c +
                ", DataPathId FROM MMDataPath WHERE CopyId = " + c);
    }

    long long ownedRows(int copy) {
        long long n = 0;
        for (const auto& [table, column] : kCopyOwned) n += rowsOf(table, column, copy);
        n += queryInt(
            "SELECT count(*) FROM archTask WHERE id IN (SELECT sealStoreTaskId FROM archGroupCopy WHERE id "
            "= " +
            std::to_string(copy) + ")");
        n += rowsOf("APP_AppToDataPath", "componentNameId", 100 + copy);
        return n;
    }

    long long policyRows(int policy) {
        long long n = rowsOf("archGroup", "id", policy);
        for (const std::string& table : kPolicyOwned) n += rowsOf(table, "archGroupId", policy);
        return n;
    }

    DeleteArchGroupCopyRet_t check(int policy, int copy, int expectedResult = 0) {
        DeleteArchGroupCopyArgs_t args;
        args.archGroupId = policy;
        args.copyId = copy;
        DeleteArchGroupCopyRet_t ret;
        EXPECT_EQ(client.canDeletePolicyOrCopy(&args, &ret), expectedResult) << client.getErrorText();
        return ret;
    }

    void addJob(int job, int policy, int copy, int status) {
        execSql("INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId) VALUES (" +
                std::to_string(job) + ", 2, " + std::to_string(status) + ", " + std::to_string(policy) +
                ", " + std::to_string(copy) + ")");
    }

    int p1 = 0, c1 = 0, c2 = 0, p2 = 0, d1 = 0;
};

}  // namespace

TEST_F(Deletion, DeleteCopyTakesEverythingOfThatCopyAndNothingElse) {
    const long long c1Rows = ownedRows(c1), d1Rows = ownedRows(d1);
    ASSERT_EQ(ownedRows(c2), 14);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.copyId = c2;
    args.transaction = &tran;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deleteCopy(&args, &ret), 0) << client.getErrorText();
    ASSERT_EQ(tran.commitTran(), 0);
    EXPECT_EQ(ownedRows(c2), 0);
    EXPECT_EQ(ownedRows(c1), c1Rows);
    EXPECT_EQ(ownedRows(d1), d1Rows);
    EXPECT_EQ(policyRows(p1), 4);
    EXPECT_EQ(queryInt("SELECT count(*) FROM archTask"), 2);
}

TEST_F(Deletion, DeletingTheDefaultCopyLeavesThePolicyWithoutOne) {
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.copyId = c1;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deleteCopy(&args, &ret), 0) << client.getErrorText();
    EXPECT_EQ(queryInt("SELECT defaultCopy FROM archGroup WHERE id = " + std::to_string(p1)), 0);
    EXPECT_EQ(queryInt("SELECT defaultCopy FROM archGroup WHERE id = " + std::to_string(p2)), d1);
}

TEST_F(Deletion, DeletePolicyTakesItsCopiesAndRowsAndLeavesTheOtherPolicy) {
    const long long d1Rows = ownedRows(d1);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.transaction = &tran;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deletePolicy(&args, &ret, 1), 0) << client.getErrorText();
    // Inside the transaction the policy is gone; rolled back, it is whole again.
    EXPECT_EQ(policyRows(p1) + ownedRows(c1) + ownedRows(c2), 0);
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_EQ(policyRows(p1), 4);
    EXPECT_EQ(ownedRows(c1), 14);

    args.transaction = nullptr;
    ASSERT_EQ(client.deletePolicy(&args, &ret, 1), 0) << client.getErrorText();
    EXPECT_EQ(policyRows(p1) + ownedRows(c1) + ownedRows(c2), 0);
    EXPECT_EQ(policyRows(p2), 4);
    EXPECT_EQ(ownedRows(d1), d1Rows);
}

TEST_F(Deletion, DeletingWhatDoesNotExistIsRefused) {
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p2;
    args.copyId = c1;  // a copy of the other policy
    DeleteArchGroupCopyRet_t ret;
    EXPECT_EQ(client.deleteCopy(&args, &ret), amresult::kCopyNotFound);
    args.archGroupId = 999;
    EXPECT_EQ(client.deletePolicy(&args, &ret, 1), amresult::kPolicyNotFound);
    EXPECT_EQ(ownedRows(c1), 14);
}

TEST_F(Deletion, CheckAnswersFromTheStoredState) {
    // Nothing in the way: the second copy and the second policy may go.
    DeleteArchGroupCopyRet_t ret = check(p1, c2);
    EXPECT_EQ(ret.reasonCode, amresult::kMayDelete);
    EXPECT_TRUE(ret.runningJobs.empty());

    // The primary copy while the policy has others.
    EXPECT_EQ(check(p1, c1).reasonCode, amresult::kIsPrimaryCopy);
    EXPECT_EQ(check(p2, d1).reasonCode, amresult::kMayDelete);

    // A copy that another copies from.
    execSql("UPDATE archGroupCopy SET sourceCopyId = " + std::to_string(c1) +
            " WHERE id = " + std::to_string(c2));
    EXPECT_EQ(check(p1, c2).reasonCode, amresult::kMayDelete);
    EXPECT_EQ(check(p1, c1).reasonCode, amresult::kHasDependents);

    // A policy that another uses as its incremental policy, or whose global policy copies use.
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kMayDelete);
    execSql("UPDATE archGroup SET incrSP = " + std::to_string(p1) + " WHERE id = " + std::to_string(p2));
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kHasDependents);
    execSql("UPDATE archGroup SET incrSP = 0");
    execSql("UPDATE archCopyToGlobalPolicy SET globalPolicyId = " + std::to_string(p1) +
            " WHERE copyId = " + std::to_string(d1));
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kHasDependents);
    // Its own copies using it do not count.
    execSql("UPDATE archCopyToGlobalPolicy SET globalPolicyId = " + std::to_string(p1) + " WHERE copyId <> " +
            std::to_string(d1));
    EXPECT_EQ(check(p2, 0).reasonCode, amresult::kMayDelete);

    // Subclients still sending data, and the policy's kind.
    execSql("UPDATE archGroup SET type = 2 WHERE id = " + std::to_string(p2));
    execSql("INSERT INTO APP_Application (id, logArchGrpID) VALUES (9, " + std::to_string(p2) + ")");
    ret = check(p2, 0);
    EXPECT_TRUE(ret.hasAssociations);
    EXPECT_EQ(ret.kind, 2);
    EXPECT_FALSE(check(p1, 0).hasAssociations);

    check(999, 0, amresult::kPolicyNotFound);
    check(p2, c1, amresult::kCopyNotFound);
}

TEST_F(Deletion, RunningJobsRefuseAndWaitingJobsAreListedToStop) {
    addJob(501, p1, c2, amresult::kJobWaiting);
    addJob(502, p1, c1, amresult::kJobWaiting);
    addJob(503, p2, d1, amresult::kJobRunning);
    addJob(504, p1, c2, amresult::kJobKilled);
    DeleteArchGroupCopyRet_t ret = check(p1, 0);
    EXPECT_EQ(ret.reasonCode, amresult::kMayDelete);
    EXPECT_EQ(ret.jobsToKill, "501,502");
    EXPECT_EQ(check(p1, c2).jobsToKill, "501");

    addJob(505, p1, c2, amresult::kJobRunning);
    addJob(506, p1, c1, amresult::kJobRunning);
    ret = check(p1, 0);
    EXPECT_EQ(ret.reasonCode, amresult::kRunningJobs);
    EXPECT_EQ(ret.runningJobs, "505,506");
    ret = check(p1, c2);
    EXPECT_EQ(ret.reasonCode, amresult::kRunningJobs);
    EXPECT_EQ(ret.runningJobs, "505");
}

TEST_F(Deletion, KillJobsStopsTheListedJobsWithTheReason) {
    addJob(501, p1, c1, amresult::kJobWaiting);
    addJob(502, p1, c1, amresult::kJobRunning);
    addJob(503, p1, c1, amresult::kJobRunning);
    const std::string reason = "Killed as part of associated storage policy/copy deletion";
    ASSERT_EQ(client.killJobs(" 501, 503,", reason), 0) << client.getErrorText();
    EXPECT_EQ(
        queryText("SELECT group_concat(jobId || ':' || status || ':' || ifnull(killReason, ''), ';') FROM "
                  "(SELECT * FROM JMRunningJobs ORDER BY jobId)"),
        "501:3:" + reason + ";502:1:;503:3:" + reason);
    EXPECT_EQ(client.killJobs("", reason), 0);

    // A list that is not a job list stops nothing.
    EXPECT_EQ(client.killJobs("502,1 OR 1=1", reason), amresult::kInvalidArgument);
    EXPECT_EQ(queryInt("SELECT status FROM JMRunningJobs WHERE jobId = 502"), amresult::kJobRunning);
}
