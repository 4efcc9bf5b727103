// The spooled copy eligibility cursor: whether the spool copies of a policy keep active destinations
// that copy every subclient, in its snapshot and backup branches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/archCanHaveSpooledCopy.h"
#include "Db/Tbl/archAgingRule.h"
#include "TestDb.h"

namespace {

// Policy 3 has the default backup copy 11 and the default snapshot copy 31, and two subclients on two
// clients. Copies belong to policy 3 unless told.
const std::string kPolicies =
    "INSERT INTO archGroup (id, name, defaultCopy, defaultSnapCopy, flags) VALUES (3, 'p', 11, 31, 0), "
    "(2, 'other', 21, 0, 0);";
// The argument order differs from the column list: type comes before isActive here. Callers go
// through backup, snap and mirror, which fix the snap and mirror flags.
std::string copy(int id, int snap, int mirror, int source, int active, int type, int policyId) {
    return "INSERT INTO archGroupCopy (id, archGroupId, type, isActive, isSnapCopy, isMirrorCopy, "
           "sourceCopyId) "
           "VALUES (" +
           std::to_string(id) + ", " + std::to_string(policyId) + ", " + std::to_string(type) + ", " +
           std::to_string(active) + ", " + std::to_string(snap) + ", " + std::to_string(mirror) + ", " +
           std::to_string(source) + ");";
}
// An active, non-snapshot, non-mirror copy of type 1 in policy 3 unless overridden. A source of 0
// stands for the policy's default backup copy in the cases below.
std::string backup(int id, int source, int active = 1, int type = 1, int policyId = 3) {
    return copy(id, 0, 0, source, active, type, policyId);
}
// Snapshot copies are always in policy 3. A source of 0 stands for the default snapshot copy 31 in
// the cases below.
std::string snap(int id, int source, int active = 1, int type = 1) {
    return copy(id, 1, 0, source, active, type, 3);
}
// Mirrors carry both the snapshot and the mirror flag. They pass protection along a chain but
// never count as a destination themselves.
std::string mirror(int id, int source, int active = 1) { return copy(id, 1, 1, source, active, 1, 3); }
std::string retention(int copyId, int days, int cycles) {
    return "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles) VALUES (" + std::to_string(copyId) +
           ", " + std::to_string(days) + ", " + std::to_string(cycles) + ");";
}
// In these cases, a copy counts as a spool copy only when it has a retention row of 0 days and 0
// cycles. A copy with no retention row, or with other values, is not one.
std::string spool(int copyId) { return retention(copyId, 0, 0); }
// A selection row of a copy naming a whole client.
std::string selects(int copyId, int clientId, int assocType = 0) {
    // assocType 2 rows select nothing. Otherwise a row names one client, and clientId 0 selects
    // every client.
    return "INSERT INTO archCopyToApp (copyId, clientId, assocType) VALUES (" + std::to_string(copyId) +
           ", " + std::to_string(clientId) + ", " + std::to_string(assocType) + ");";
}
// In the cases below, only an enabled row of type 0 whose source is 0 or the default snapshot copy
// 31 protects copy 31.
std::string snapshotToTape(int enabled, int type, int source) {
    return "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, type, sourceCopyId) VALUES (3, " +
           std::to_string(enabled) + ", " + std::to_string(type) + ", " + std::to_string(source) + ");";
}
// With no subclients, there is nothing left for a destination to miss, so partial selections pass.
const std::string kNoSubclients = "DELETE FROM APP_Application;";

// Both subclients belong to policy 3: subclient 1 on client 1 through its data policy, and
// subclient 2 on client 2 through its log policy. A partial destination must therefore cover
// clients 1 and 2 between them.
std::string world() {
    return kPolicies + backup(11, 0) + snap(31, 0) +
           "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
           "logArchGrpID) VALUES (1, 1, 33, 2, 10, 3, 0), (2, 2, 33, 2, 20, 0, 3);";
}

struct Case {
    const char* what;
    // Run inside the case's transaction and rolled back afterwards, so every case starts again
    // from the same database.
    std::string rows;  // written over the world
    // Per the cases: 4 takes the snapshot branch with copyId 0, 2 picks the branch by the kind of
    // copyId, and 1 checks the given snapshot copy.
    int option;
    int copyId;
    // "1|0" is an acceptance. In these cases, "0|103" is a refusal for an unprotected spool copy,
    // and "0|116" is option 1 on a snapshot copy that is not the default.
    const char* answer;  // isOK|failureReason
};

// Each case's rows go on an open transaction, and the check runs on it, as its handlers run it.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        execSql(c.rows);
        CursorAnswer a = runCursorWith<ArchCanHaveSpooledCopy>(cursortest::allColumns<ArchCanHaveSpooledCopy>,
                                                               &tran, 3, c.option, c.copyId);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.answer});
        // Without this rollback, each case's rows would stay and change the next case's answer.
        tran.rollbackTran();
    }
}

}  // namespace

class SpooledCopyCursor : public DbTest {};

// Policy flag 256 accepts at once, even with a spool copy that has no destination. Option 1 on a
// non-default snapshot copy refuses with 116, even when snapshot-to-tape would otherwise protect.
TEST_F(SpooledCopyCursor, ChoosesItsBranchAndItsEarlyAnswers) {
    // A spool backup copy without destination refuses in the backup branch; the snapshot branch passes
    // while the default snapshot copy keeps its data.
    const std::string unprotectedBackup = world() + backup(12, 11) + spool(12) + retention(31, 30, 1);
    runCases({
        {"policy flag 256, option 1", world() + spool(31) + "UPDATE archGroup SET flags = 256 WHERE id = 3;",
         1, 31, "1|0"},
        {"policy flag 256, backup branch",
         unprotectedBackup + "UPDATE archGroup SET flags = 256 WHERE id = 3;", 2, 11, "1|0"},
        {"option 4 takes the snapshot branch", unprotectedBackup, 4, 0, "1|0"},
        {"option 2 on a backup copy takes the backup branch", unprotectedBackup, 2, 11, "0|103"},
        {"option 2 on a snapshot copy takes the snapshot branch", unprotectedBackup + snap(32, 0), 2, 32,
         "1|0"},
        {"a snapshot copy without retention row is no spool copy", world() + backup(12, 11) + spool(12), 4, 0,
         "1|0"},
        {"option 1 on another snapshot copy, before any other test",
         world() + spool(31) + snap(32, 0) + snapshotToTape(1, 0, 0), 1, 32, "0|116"},
        {"option 1 on the default snapshot copy does not look at its retention",
         world() + retention(31, 30, 1), 1, 31, "0|103"},
        {"option 1 on the default snapshot copy with a destination",
         world() + retention(31, 30, 1) + snap(36, 0), 1, 31, "1|0"},
    });
}

// The default snapshot copy 31 is a spool copy with no destination, so only the snapshot-to-tape
// row decides. It must be enabled, of type 0, and have source 0 or 31.
TEST_F(SpooledCopyCursor, SnapshotToTapeProtectsTheDefaultSnapshotCopy) {
    const std::string spoolSnap = world() + spool(31);
    runCases({
        {"enabled, type 0, source 0", spoolSnap + snapshotToTape(1, 0, 0), 4, 0, "1|0"},
        {"enabled, type 0, from the default snapshot copy", spoolSnap + snapshotToTape(1, 0, 31), 4, 0,
         "1|0"},
        {"type 1", spoolSnap + snapshotToTape(1, 1, 0), 4, 0, "0|103"},
        {"disabled", spoolSnap + snapshotToTape(0, 0, 0), 4, 0, "0|103"},
        {"from another copy", spoolSnap + snap(32, 0, 0) + snapshotToTape(1, 0, 32), 4, 0, "0|103"},
    });
}

// A destination is an active, non-mirror snapshot copy of policy 3 whose source is 31 or 0. It may
// also reach 31 or 0 through a chain of active mirrors. In the first case, 32 is inactive, 33 is
// of type 2, 34 is only a mirror, 35 is a backup copy and 37 belongs to policy 2. Cycles and
// self-naming mirrors end their chain without protecting, but do not hide another destination.
TEST_F(SpooledCopyCursor, SnapshotDestinationsDirectOrThroughMirrors) {
    const std::string spoolSnap = world() + spool(31);
    runCases({
        {"no destination besides copies that do not count",
         spoolSnap + snap(32, 0, 0) + snap(33, 0, 1, 2) + mirror(34, 31) + backup(35, 11) +
             copy(37, 1, 0, 31, 1, 1, 2),
         4, 0, "0|103"},
        {"a secondary snapshot copy of the default one", spoolSnap + snap(36, 31), 4, 0, "1|0"},
        {"source 0 means the default snapshot copy", spoolSnap + snap(36, 0), 4, 0, "1|0"},
        {"through an active mirror of the default", spoolSnap + mirror(34, 31) + snap(36, 34), 4, 0, "1|0"},
        {"through two mirrors, the last with source 0",
         spoolSnap + mirror(34, 0) + mirror(35, 34) + snap(36, 35), 4, 0, "1|0"},
        {"a chain ending at another copy", spoolSnap + snap(37, 0, 0) + mirror(34, 37) + snap(36, 34), 4, 0,
         "0|103"},
        {"a chain through an inactive mirror", spoolSnap + mirror(38, 31, 0) + snap(39, 38), 4, 0, "0|103"},
        {"a cycle of mirror copies", spoolSnap + mirror(34, 35) + mirror(35, 34) + snap(36, 34), 4, 0,
         "0|103"},
        {"a mirror copy naming itself ends its chain", spoolSnap + mirror(34, 34) + snap(36, 34), 4, 0,
         "0|103"},
        {"a cycle in another chain leaves a good destination protecting",
         spoolSnap + mirror(34, 35) + mirror(35, 34) + snap(36, 34) + snap(40, 31), 4, 0, "1|0"},
        {"a cycle beside a destination that copies only part",
         spoolSnap + mirror(34, 35) + mirror(35, 34) + snap(36, 34) + snap(40, 31) + selects(40, 1), 4, 0,
         "0|103"},
    });
}

// A destination with no selection rows, or with only type 2 rows, copies everything. Otherwise the
// clients selected across all destinations must include clients 1 and 2. A clientId 0 row covers
// both.
TEST_F(SpooledCopyCursor, SnapshotDestinationsMustCopyEverySubclient) {
    const std::string spoolSnap = world() + spool(31) + snap(36, 0);
    runCases({
        {"a destination without selection", spoolSnap, 4, 0, "1|0"},
        {"a destination whose rows are all of type 2", spoolSnap + selects(36, 1, 2), 4, 0, "1|0"},
        {"a destination copying one client of two", spoolSnap + selects(36, 1), 4, 0, "0|103"},
        {"two destinations copying a client each", spoolSnap + selects(36, 1) + snap(40, 31) + selects(40, 2),
         4, 0, "1|0"},
        {"one of them without selection", spoolSnap + selects(36, 1) + snap(40, 31), 4, 0, "1|0"},
        {"a row of type 2 selects nothing", spoolSnap + selects(36, 1) + selects(36, 2, 2), 4, 0, "0|103"},
        {"a row for every client (all levels 0)", spoolSnap + selects(36, 0), 4, 0, "1|0"},
        {"a policy without subclients", spoolSnap + selects(36, 1) + kNoSubclients, 4, 0, "1|0"},
    });
}

// Each spool backup copy needs its own dependents that cover every client. A dependent must be an
// active type 1 copy of policy 3 whose source is that spool copy; source 0 stands for the default
// copy 11. Copy 19 covering client 1 for spool copy 18 does not help copy 12.
TEST_F(SpooledCopyCursor, BackupSpoolCopiesNeedCoveringDestinations) {
    const std::string spool12 = world() + backup(12, 11) + spool(12);
    runCases({
        {"no spool backup copy", world() + retention(12, 7, 1) + backup(12, 11), 2, 11, "1|0"},
        {"a spool snapshot copy is not the backup branch's", world() + spool(31), 2, 11, "1|0"},
        {"dependent copies inactive or not of type 1", spool12 + backup(13, 12, 0) + backup(14, 12, 1, 2), 2,
         11, "0|103"},
        {"a dependent copy of another policy", spool12 + backup(20, 12, 1, 1, 2), 2, 11, "0|103"},
        {"a destination without selection", spool12 + backup(15, 12), 2, 11, "1|0"},
        {"a destination whose rows are all of type 2", spool12 + backup(15, 12) + selects(15, 1, 2), 2, 11,
         "1|0"},
        {"a destination copying one client of two", spool12 + backup(15, 12) + selects(15, 1), 2, 11,
         "0|103"},
        {"two destinations copying a client each",
         spool12 + backup(15, 12) + selects(15, 1) + backup(17, 12) + selects(17, 2), 2, 11, "1|0"},
        {"each spool copy needs its own coverage",
         spool12 + backup(15, 12) + backup(18, 11) + spool(18) + backup(19, 18) + selects(19, 1), 2, 11,
         "0|103"},
        {"another spool copy's destination does not count",
         spool12 + backup(15, 12) + selects(15, 1) + backup(18, 11) + spool(18) + backup(19, 18) +
             selects(19, 2),
         2, 11, "0|103"},
        {"a policy without subclients", spool12 + backup(15, 12) + selects(15, 1) + kNoSubclients, 2, 11,
         "1|0"},
        {"the default copy as spool copy, its destination with source 0", world() + spool(11) + backup(16, 0),
         2, 11, "1|0"},
        {"the default copy as spool copy without destination", world() + spool(11) + backup(16, 12), 2, 11,
         "0|103"},
    });
}

// The rule inserted with only copyId set makes copy 12 a spool copy with no destination. The check
// on the same transaction therefore refuses with 103. After rollback, a fresh cursor without a
// transaction finds no rule and accepts.
TEST_F(SpooledCopyCursor, SeesTheCallersUncommittedRetention) {
    // The copy update writes the new retention on its transaction, then runs the check on it.
    execSql(world() + backup(12, 11));
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    ArchAgingRule_t rule;
    rule.copyId = 12;
    ArchAgingRule writer(&tran);
    writer.setValues(&rule);
    ASSERT_EQ(writer.rowInsert(true), 0) << writer.getErrorStr(-1);

    ArchCanHaveSpooledCopy check(&tran);
    check.setValues(3, 2, 12);
    ASSERT_EQ(getOneRow(&check, false, -1, 0), 0) << check.getErrorStr(-1);
    EXPECT_EQ(check.getDataPtr()->isOK, 0);
    EXPECT_EQ(check.getDataPtr()->failureReason, 103);
    ASSERT_EQ(tran.rollbackTran(), 0);

    ArchCanHaveSpooledCopy after(nullptr);
    after.setValues(3, 2, 12);
    ASSERT_EQ(getOneRow(&after, false, -1, 0), 0);
    EXPECT_EQ(after.getDataPtr()->isOK, 1);
}

// The setup rows are committed, and dropping APP_Application makes the check's query fail. The
// return code is then neither 0 (a row) nor 100 (end of rows), and the error text names the
// missing table.
TEST_F(SpooledCopyCursor, ADatabaseFailureIsNoAnswer) {
    execSql(world() + spool(31) + snap(36, 0) + selects(36, 1) + "DROP TABLE APP_Application;");
    ArchCanHaveSpooledCopy check(nullptr);
    check.setValues(3, 4, 0);
    int rc = getOneRow(&check, false, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    EXPECT_NE(std::string(check.getErrorStr(rc)).find("APP_Application"), std::string::npos);
}
