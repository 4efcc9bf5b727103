// The commit guard over copy, policy and subclient rows: a transaction whose writes leave a value outside
// what the updates accept, or a reference to a row that is not there, is rolled back whole and its commit
// refused with the catalogue text that names what it would have left; a row the transaction does not write
// is left to whoever wrote it, and a rule of changes only does not hold up a new row.
#include <gtest/gtest.h>

#include <string>

#include "TestDb.h"
#include "core/CommitGuard.h"
#include "core/StoredRowGuard.h"
#include "db/DBtable.h"

namespace {

// Policies 2 and 3 with their default copies 1 and 3; copy 2 of policy 2 takes its data from copy 1; copy 4
// of policy 2 is a snapshot copy; global deduplication policy 4 with its copy 5; calendar 1; subclient 1 on
// policy 2.
constexpr const char* kWorld =
    "INSERT INTO archGroup (id, defaultCopy, name) VALUES (2, 1, 'Daily'), (3, 3, 'Monthly'), (4, 5, "
    "'Dedupe');"
    "INSERT INTO archGroupCopy (id, archGroupId, name, type, isActive, sourceCopyId, calendarId, isSnapCopy) "
    "VALUES (1, 2, 'Primary', 1, 1, 0, 1, 0), (2, 2, 'Offsite', 1, 1, 1, 1, 0), (3, 3, 'Primary', 1, 1, 0, "
    "1, 0), "
    "(4, 2, 'Snap', 1, 1, 0, 1, 1), (5, 4, 'Primary', 1, 1, 0, 1, 0);"
    "INSERT INTO APP_CustomCalendar (id, name) VALUES (1, 'Standard');"
    "INSERT INTO APP_Application (id, subclientName, dataArchGrpID, logArchGrpID) VALUES (1, 'default', 2, "
    "0);";

struct Case {
    const char* name;
    const char* before;  // SQL written outside the guarded transaction
    const char* change;  // SQL of the transaction
    const char* leaves;  // what the refusal says it would leave, "" when the commit passes
};

class StoredRowGuard : public DbTest, public ::testing::WithParamInterface<Case> {};

std::string world() {
    return queryText(
        "SELECT group_concat(r, ';') FROM (SELECT id || ':' || archGroupId || ':' || type || ':' || "
        "isActive || ':' || sourceCopyId || ':' || IFNULL(calendarId, 0) AS r FROM archGroupCopy "
        "UNION ALL SELECT 'p' || id || ':' || IFNULL(incrSP, 0) || ':' || IFNULL(defaultCopy, 0) "
        "FROM archGroup UNION ALL SELECT 's' || id || ':' || dataArchGrpID || ':' || logArchGrpID "
        "FROM APP_Application UNION ALL SELECT 'l' || copyId FROM archCopyToGlobalPolicy)");
}

}  // namespace

TEST_P(StoredRowGuard, RefusesWhatBreaksItAndKeepsNothingOfIt) {
    const Case& c = GetParam();
    execSql(kWorld);
    if (*c.before) execSql(c.before);
    const std::string before = world();

    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    execSql(c.change);
    const int rc = tran.commitTran();
    if (!*c.leaves) {
        EXPECT_EQ(rc, 0) << commitFailure(rc, 0).text;
        return;
    }
    ASSERT_EQ(rc, DB_ERR_REFUSED);
    const CommitFailure failure = commitFailure(rc, 0);
    EXPECT_EQ(failure.code, kStoredRowRefused);
    EXPECT_EQ(failure.text, "The change was not made: it would leave " + std::string(c.leaves) + ".");
    EXPECT_EQ(world(), before) << "the refused transaction is rolled back whole";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, StoredRowGuard, ::testing::Values(
    // Values of a copy.
    Case{"CopyType3", "", "UPDATE archGroupCopy SET type = 3 WHERE id = 2",
         "copy [Offsite] (2) of type [3], which is neither synchronous (0 or 1) nor selective (2)"},
    Case{"CopyMadeWithoutType", "", "INSERT INTO archGroupCopy (id, archGroupId, name, type, isActive) VALUES "
         "(6, 2, 'New', 0, 1)", ""},
    Case{"ActiveMark2", "", "UPDATE archGroupCopy SET isActive = 2 WHERE id = 1",
         "copy [Primary] (1) with the active mark [2], which is neither 0 nor 1"},
    Case{"SelectiveWithoutDate", "", "UPDATE archGroupCopy SET type = 2 WHERE id = 2",
         "selective copy [Offsite] (2) without its \"Backup on and After\" date"},
    Case{"SelectiveWithDate", "", "UPDATE archGroupCopy SET type = 2, startTime = 1735689600 WHERE id = 2", ""},
    // What a transaction does not write is not its own to answer for.
    Case{"SelectiveWithoutDateLeftAsItWas", "UPDATE archGroupCopy SET type = 2 WHERE id = 2",
         "UPDATE archGroupCopy SET name = 'Vault' WHERE id = 2", ""},
    Case{"CipherWithAKeyLengthItDoesNotTake", "", "UPDATE archGroupCopy SET encType = 3, encKeyLen = 100 WHERE id = 2",
         "copy [Offsite] (2) with cipher [3] and key length [100], which do not go together"},
    Case{"CipherWithItsKeyLength", "", "UPDATE archGroupCopy SET encType = 3, encKeyLen = 256 WHERE id = 2", ""},
    // References of a copy.
    Case{"CalendarThatIsNotThere", "", "UPDATE archGroupCopy SET calendarId = 999 WHERE id = 2",
         "copy [Offsite] (2) on financial calendar [999], which does not exist"},
    Case{"NoCalendar", "", "UPDATE archGroupCopy SET calendarId = 0 WHERE id = 2", ""},
    Case{"SourceOfAnotherPolicy", "", "UPDATE archGroupCopy SET sourceCopyId = 3 WHERE id = 2",
         "copy [Offsite] (2) taking its data from copy [3], which is not another copy of its storage policy"},
    Case{"SourceItself", "", "UPDATE archGroupCopy SET sourceCopyId = 2 WHERE id = 2",
         "copy [Offsite] (2) taking its data from copy [2], which is not another copy of its storage policy"},
    Case{"SourceRemoved", "", "DELETE FROM archGroupCopy WHERE id = 1",
         "copy [Offsite] (2) taking its data from copy [1], which is not another copy of its storage policy"},
    Case{"SnapshotCopyGivenABackupSource", "", "UPDATE archGroupCopy SET sourceCopyId = 1 WHERE id = 4",
         "snapshot copy [Snap] (4) taking its data from copy [1], which is not a snapshot copy"},
    Case{"CopyOfAPolicyThatIsNotThere", "", "UPDATE archGroupCopy SET archGroupId = 9 WHERE id = 3",
         "copy [Primary] (3) in storage policy [9], which does not exist"},
    // A link to a global policy and its mark.
    Case{"LinkWithoutItsMark", "", "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES "
         "(2, 4, 1)",
         "copy [Offsite] (2) linked to global policy [4] without the mark of that link in its flags"},
    Case{"LinkWithItsMark", "", "UPDATE archGroupCopy SET dedupeFlags = 134479872 WHERE id = 2; INSERT INTO "
         "archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 4, 1)", ""},
    Case{"MarkClearedUnderItsLink", "UPDATE archGroupCopy SET extendedFlags = 8192 WHERE id = 2; INSERT INTO "
         "archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 4, 4)",
         "UPDATE archGroupCopy SET extendedFlags = 0 WHERE id = 2",
         "copy [Offsite] (2) linked to global policy [4] without the mark of that link in its flags"},
    // References of a policy.
    Case{"IncrementalPolicyMinusOne", "", "UPDATE archGroup SET incrSP = -1 WHERE id = 2",
         "storage policy [Daily] (2) with incremental storage policy [-1], which does not exist"},
    Case{"LogPolicyThatIsNotThere", "", "UPDATE archGroup SET logSP = 9 WHERE id = 2",
         "storage policy [Daily] (2) with log storage policy [9], which does not exist"},
    Case{"IncrementalPolicyRemoved", "UPDATE archGroup SET incrSP = 3 WHERE id = 2",
         "DELETE FROM archGroupCopy WHERE id = 3; DELETE FROM archGroup WHERE id = 3",
         "storage policy [Daily] (2) with incremental storage policy [3], which does not exist"},
    Case{"DefaultCopyOfAnotherPolicy", "", "UPDATE archGroup SET defaultCopy = 3 WHERE id = 2",
         "storage policy [Daily] (2) with default copy [3], which is not a backup copy of its own"},
    Case{"DefaultCopyRemoved", "", "DELETE FROM archGroupCopy WHERE id = 3",
         "storage policy [Monthly] (3) with default copy [3], which is not a backup copy of its own"},
    Case{"PolicyRemovedWithItsCopies", "", "DELETE FROM archGroupCopy WHERE id = 3; DELETE FROM archGroup WHERE "
         "id = 3", ""},
    Case{"DefaultSnapshotCopyABackupCopy", "", "UPDATE archGroup SET defaultSnapCopy = 2 WHERE id = 2",
         "storage policy [Daily] (2) with default snapshot copy [2], which is not a snapshot copy of its own"},
    // References of a subclient.
    Case{"SubclientInPolicy0", "", "UPDATE APP_Application SET dataArchGrpID = 0 WHERE id = 1",
         "subclient [default] (1) in storage policy [0], which does not exist"},
    Case{"SubclientLogsInAPolicyThatIsNotThere", "", "UPDATE APP_Application SET logArchGrpID = 9 WHERE id = 1",
         "subclient [default] (1) with log storage policy [9], which does not exist"},
    Case{"SubclientsPolicyRemoved", "", "DELETE FROM archGroupCopy WHERE archGroupId = 2; DELETE FROM archGroup "
         "WHERE id = 2", "subclient [default] (1) in storage policy [2], which does not exist"},
    Case{"SubclientMovedToTheHolder", "DELETE FROM archGroup WHERE id = 1; INSERT INTO archGroup (id, name) "
         "VALUES (1, 'Holder')", "UPDATE APP_Application SET dataArchGrpID = 1 WHERE id = 1", ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
