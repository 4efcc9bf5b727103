// The inline aux copy cursor: the policies of the most specific entity given, and for backup level 2
// their incremental policies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/archCheckForInLineAuxCopy.h"
#include "TestDb.h"

class InlineAuxCopyCursor : public DbTest {
  protected:
    void SetUp() override {
        // Policies 5 and 4 have a copy with inline aux copy (bit 1024); policy 2 takes policy 5 as its
        // incremental policy.
        execSql(
            "INSERT INTO archGroup (id, name, incrSP) VALUES (5, 'inline', 0), (2, 'incr to inline', 5), "
            "(3, 'plain', 0), (4, 'inline logs', 0);"
            "INSERT INTO archGroupCopy (id, archGroupId, flags) VALUES (11, 5, 1032), (12, 5, 0), (21, 2, "
            "8), "
            "(31, 3, 0), (41, 4, 1024);"
            "INSERT INTO APP_Application (id, instance, backupSet, dataArchGrpID, logArchGrpID) VALUES "
            "(1, 10, 100, 3, 4),"  // log policy inline
            "(2, 10, 101, 2, 0),"  // inline only through the incremental policy
            "(3, 11, 102, 3, 3),"
            "(4, 11, 103, 5, 0)");
    }
};

TEST_F(InlineAuxCopyCursor, MostSpecificEntityAndLevelTwoIncrementalPolicies) {
    struct Case {
        const char* what;
        int instance, backupSet, subclient, level;
        const char* retVal;
    } cases[] = {
        {"no entity", 0, 0, 0, 1, "1"},
        {"no entity at level 2", 0, 0, 0, 2, "1"},
        {"ids below 0 are no entity", -1, -1, -1, 1, "1"},
        {"a subclient whose log policy has it", 0, 0, 1, 1, "1"},
        {"a subclient whose policies have none", 0, 0, 3, 2, "0"},
        {"through the incremental policy at level 2", 0, 0, 2, 2, "1"},
        {"the incremental policy is not looked at below level 2", 0, 0, 2, 1, "0"},
        {"the subclient wins over its backup set and instance", 11, 103, 3, 1, "0"},
        {"the backup set wins over its instance", 11, 102, 0, 1, "0"},
        {"an instance", 11, 0, 0, 1, "1"},
        {"a backup set at level 2", 0, 101, 0, 2, "1"},
        {"a subclient that is not there", 0, 0, 99, 2, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorAnswer a = runCursor<ArchCheckForInLineAuxCopy>(c.instance, c.backupSet, c.subclient, c.level);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.retVal});
    }
}

TEST_F(InlineAuxCopyCursor, WorkingTablesLeftByAFailedRunDoNotBreakIt) {
    // A run that stopped half way left its working tables on the connection.
    execSql(
        "CREATE TEMP TABLE tmpArchGroup (archGroupId INTEGER, hasInlineAuxCopyEnabled INTEGER);"
        "CREATE TEMP TABLE tmpIncrArchGroup (archGroupId INTEGER, hasInlineAuxCopyEnabled INTEGER);"
        "INSERT INTO tmpArchGroup VALUES (1, 1);");
    CursorAnswer a = runCursor<ArchCheckForInLineAuxCopy>(0, 0, 3, 1);
    EXPECT_EQ(a.rc, 100) << a.error;
    EXPECT_EQ(a.rows, std::vector<std::string>{"0"});
    // The batch drops what an earlier run left before it creates its tables.
    for (const char* table : {"#tmpArchGroup", "#tmpIncrArchGroup"}) {
        size_t drop = a.sent.find(std::string("IS NOT NULL DROP TABLE ") + table + "\n");
        size_t create = a.sent.find(std::string("CREATE TABLE ") + table + " ");
        EXPECT_NE(drop, std::string::npos) << table;
        EXPECT_LT(drop, create) << table;
    }
}
