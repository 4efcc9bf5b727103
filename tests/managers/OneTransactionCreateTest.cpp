// A policy with its primary copy, made the way the creation handlers make it: every call on the handler's
// one transaction, read back through the bindings inside it, and gone with its rollback.
#include <gtest/gtest.h>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "ManagerWorld.h"
#include "db/DBtable.h"
#include "managers/AMAgingRule.h"
#include "managers/TWMMDBCopyFailover.h"

namespace {

class OneTransactionCreate : public ManagerWorld {};

// Reads the one row of a binding's table that the condition selects, on the transaction.
template <class Binding>
typename Binding::Row readBack(DBtran& tran, const char* condition, int id) {
    // Bound to the transaction so that it sees rows the transaction has not committed.
    Binding binding(&tran);
    // The condition is a format with one %d, which the id fills.
    binding.setWhere(condition, id);
    // EXPECT rather than ASSERT: on failure the table name and error are reported, and whatever
    // the binding holds is still returned.
    EXPECT_EQ(getOneRow(&binding, false, -1, 0), 0)
        << binding.getTableName() << ": " << binding.getErrorStr(0);
    return *binding.getDataPtr();
}

}  // namespace

TEST_F(OneTransactionCreate, EveryRowIsReadBackInsideTheTransactionAndGoneAfterItsRollback) {
    // Seeded and committed outside the transaction, so the rollback keeps them. The ids 31 and 4
    // reappear in the failover candidate call below.
    execSql("INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName) VALUES (31, 'pool')");
    execSql("INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName) VALUES (4, 'spare')");
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);

    CreateArchGroupArgs_t policyArgs;
    policyArgs.name = "Finance";
    policyArgs.description = "quarterly books";
    policyArgs.streamCount = 50;
    policyArgs.flags = 0x20;
    // Every call in this test receives this same transaction, so their rows become visible only
    // through it until it ends.
    policyArgs.transaction = &tran;
    CreateArchGroupRet_t policyRet;
    ASSERT_EQ(client.createArchGroup(&policyArgs, &policyRet), 0) << client.getErrorText();
    const int policyId = static_cast<int>(policyRet.archGroupId);
    ASSERT_GT(policyId, 0);

    CreateArchGroupCopyArgs_t copyArgs;
    copyArgs.archGroupId = policyId;
    copyArgs.name = "Primary";
    copyArgs.type = 2;  // a selective copy
    copyArgs.selectionType = 2;
    copyArgs.numPeriod = 1;
    copyArgs.dayNumber = 5;
    copyArgs.startTime = 1700000000;
    copyArgs.flags = 0x2000000;  // media refresh on
    copyArgs.mediaRefreshFlags = 1;
    copyArgs.mediaRefreshDaysAfterWritten = 65;
    copyArgs.mediaRefreshPercentage = 80;
    copyArgs.task.type = 1;  // the new-DDB task
    copyArgs.task.periodType = 4;
    // 2^33 = 8589934592 does not fit in 32 bits, so reading it back proves the task column keeps
    // the full 64-bit value.
    copyArgs.task.dataSizeGB = 1ll << 33;
    copyArgs.task.percentCorruptLimit = 5;
    copyArgs.calendarId = 7;
    copyArgs.transaction = &tran;
    CreateArchGroupCopyRet_t copyRet;
    ASSERT_EQ(client.createArchGroupCopy(&copyArgs, &copyRet, "", false), 0) << client.getErrorText();
    const int copyId = static_cast<int>(copyRet.copyId);

    SetPrimaryCopyArgs_t primary;
    primary.archGroupId = policyId;
    primary.copyId = copyId;
    primary.transaction = &tran;
    // Sets the policy's defaultCopy to this copy, which is checked when the policy is read back.
    ASSERT_EQ(client.setPrimaryCopy(&primary, nullptr), 0) << client.getErrorText();

    // Bound to the copy and the transaction; only the 30 retention days are read back.
    AMAgingRule rule(copyId, &tran);
    rule.setDays(30);
    rule.setCycles(2);
    ASSERT_EQ(rule.createAgingRule(), 0) << rule.getErrorText();

    TWMMDBCopyFailover failover;
    int dataPathId = 0;
    // Writes the id of the new data path into dataPathId, which is used for the read-back.
    ASSERT_EQ(failover.addCFCandidate(copyId, 31, 12, 1, 4, true, dataPathId, 0, &tran), 0)
        << failover.getErrorText();

    ArchGroup_t policy = readBack<ArchGroup>(tran, "id = %d", policyId);
    EXPECT_STREQ(policy.name, "Finance");
    EXPECT_STREQ(policy.description, "quarterly books");
    EXPECT_EQ(policy.maxStreams, 50);
    EXPECT_EQ(policy.flags, 0x20);
    EXPECT_EQ(policy.defaultCopy, copyId);

    ArchGroupCopy_t copy = readBack<ArchGroupCopy>(tran, "id = %d", copyId);
    EXPECT_EQ(copy.archGroupId, policyId);
    EXPECT_STREQ(copy.name, "Primary");
    // As the policy's first copy, it gets precedence 1.
    EXPECT_EQ(copy.copy, 1);
    EXPECT_EQ(copy.calendarId, 7);
    EXPECT_EQ(copy.startTime, 1700000000);
    // 2147483647 is the largest 32-bit int; the copy was created without an end time.
    EXPECT_EQ(copy.endTime, 2147483647);
    // The task arguments produce an archTask row, whose id is held on the copy.
    ASSERT_GT(copy.sealStoreTaskId, 0);

    ArchTask_t task = readBack<ArchTask>(tran, "id = %d", copy.sealStoreTaskId);
    EXPECT_EQ(task.periodType, 4);
    EXPECT_EQ(task.dataSizeGB, 1ll << 33);
    EXPECT_EQ(task.percentCorruptLimit, 5);

    ArchSelectiveCopy_t selective = readBack<ArchSelectiveCopy>(tran, "copyId = %d", copyId);
    EXPECT_EQ(selective.type, 2);
    EXPECT_EQ(selective.dayNumber, 5);
    // The copy's start time also becomes the selective copy's startPeriod.
    EXPECT_EQ(selective.startPeriod, 1700000000);

    ArchCopyMediaRefreshProp_t refresh = readBack<ArchCopyMediaRefreshProp>(tran, "copyId = %d", copyId);
    EXPECT_EQ(refresh.daysAfterWritten, 65);
    EXPECT_EQ(refresh.percentage, 80);

    EXPECT_EQ(readBack<ArchAgingRule>(tran, "copyId = %d", copyId).retentionDays, 30);

    MMDataPath_t path = readBack<MMDataPath>(tran, "DataPathId = %d", dataPathId);
    EXPECT_EQ(path.CopyId, copyId);
    EXPECT_EQ(path.Flag, 1);
    EXPECT_EQ(path.IsHardwareCompressed, 1);

    // After the rollback, every table written above is empty again. The archGroup count skips the
    // row with id 1, which exists independently of this test.
    ASSERT_EQ(tran.rollbackTran(), 0);
    for (const char* table : {"archGroup", "archGroupCopy", "archTask", "archSelectiveCopy",
                              "archCopyMediaRefreshProp", "archAgingRule", "MMDataPath"})
        EXPECT_EQ(queryInt(std::string("SELECT count(*) FROM ") + table +
                           (std::string(table) == "archGroup" ? " WHERE id > 1" : "")),
                  0)
            << table << " (besides the holder of subclients of no policy)";
}

TEST_F(OneTransactionCreate, ACopyWithoutTaskSelectionOrRefreshWritesOnlyItsRow) {
    const int policyId = makePolicy("Plain");
    const int copyId = makeCopy(policyId, "Primary");
    // A copy made with no task, selection or refresh has a sealStoreTaskId of 0 and adds no row to
    // any side table.
    EXPECT_EQ(rowsOf("archGroupCopy", "id", copyId), 1);
    EXPECT_EQ(queryInt("SELECT sealStoreTaskId FROM archGroupCopy WHERE id = " + std::to_string(copyId)), 0);
    for (const char* table :
         {"archTask", "archSelectiveCopy", "archCopyMediaRefreshProp", "archAgingRule", "MMDataPath"})
        EXPECT_EQ(queryInt(std::string("SELECT count(*) FROM ") + table), 0) << table;
}

TEST_F(OneTransactionCreate, ALaterCopyComesLastInThePrecedence) {
    const int policyId = makePolicy("Ordered");
    makeCopy(policyId, "Primary");
    const int second = makeCopy(policyId, "Second");
    const int third = makeCopy(policyId, "Third");
    // Copies take precedence in creation order: the primary gets 1, then 2 and 3.
    EXPECT_EQ(queryInt("SELECT copy FROM archGroupCopy WHERE id = " + std::to_string(second)), 2);
    EXPECT_EQ(queryInt("SELECT copy FROM archGroupCopy WHERE id = " + std::to_string(third)), 3);
}
