// The data path update, application query and scheduled aux copy cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/archCopyForDataPathUpdate.h"
#include "Db/Cursor/archGetNumAuxCopiesScheduledBySPId.h"
#include "Db/Cursor/archGroupAppQueries.h"
#include "TestDb.h"

// Given a policy's default copy and a media agent, the cursor is expected to list that policy's
// other inline copies (flag bit 1024) that have no data path on that media agent. This fixture
// commits rows that every case reads.
class CopyForDataPathUpdateCursor : public DbTest {
  protected:
    void SetUp() override {
        // Policy 4 (default copy 11, itself inline) has inline copies 12, 13 (path on media agent 500) and
        // 15 (path on 600) and a copy 14 without inline aux copy; policy 3's only inline copy has a path on
        // 500.
        execSql(
            "INSERT INTO archGroup (id, name, defaultCopy) VALUES (4, 'one', 11), (2, 'two', 21), (3, "
            "'three', "
            "31);"
            "INSERT INTO archGroupCopy (id, archGroupId, name, flags) VALUES (11, 4, 'Primary', 1024), "
            "(12, 4, 'Inline A', 1024), (13, 4, 'Inline B', 1032), (14, 4, 'Plain', 8), (15, 4, 'Inline C', "
            "1024), "
            "(21, 2, 'Primary two', 0), (22, 2, 'Inline two', 1024), (31, 3, 'Primary three', 0), "
            "(32, 3, 'Inline three', 1024);"
            "INSERT INTO MMDataPath (CopyId, HostClientId) VALUES (13, 500), (15, 600), (32, 500), (11, "
            "500);");
    }
};

// Worked case: copy 11 is policy 4's default, and its inline copies are 12, 13 (1032 includes
// 1024) and 15, while 14 (flags 8) is not inline. On media agent 500, copy 13 has a path there,
// leaving 12 and 15. On 600, copy 15 has one, leaving 12 and 13. Copy 11 itself is never listed,
// and copy 12, being no policy's default copy, yields nothing.
TEST_F(CopyForDataPathUpdateCursor, InlineCopiesOfThePolicyLackingAPathOnTheMediaAgent) {
    struct Case {
        const char* what;
        int copyId, mediaAgent;
        std::vector<std::string> rows;
    } cases[] = {
        {"media agent 500", 11, 500, {"12|Inline A", "15|Inline C"}},
        {"media agent 600", 11, 600, {"12|Inline A", "13|Inline B"}},
        {"another policy", 21, 500, {"22|Inline two"}},
        {"every inline copy has a path there", 31, 500, {}},
        {"a copy that is no policy's default copy", 12, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorAnswer a = runCursor<ArchCopyForDataPathUpdate>(c.copyId, c.mediaAgent);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, c.rows);
    }
}

// Reuses one binding: setValues between runs must make the second run return rows for the new
// media agent. Rows from both runs collect in order in names.
TEST_F(CopyForDataPathUpdateCursor, OneBindingServesEveryMediaAgent) {
    // The caller reuses one binding, giving new inputs for each media agent.
    ArchCopyForDataPathUpdate cursor(nullptr);
    cursor.setIsolationType(4);
    std::vector<std::string> names;
    for (int mediaAgent : {500, 600}) {
        cursor.setValues(11, mediaAgent);
        int fetched = 0, rc;
        while ((rc = getNextRow(&cursor, &fetched, -1, 0)) == 0)
            names.push_back(cursor.getDataPtr()->CopyName);
        EXPECT_EQ(rc, 100) << cursor.getErrorStr(rc);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Inline A", "Inline C", "Inline A", "Inline B"}));
}

// The answer's first column is set when a subclient name of the policy holds "command line" as
// separate words in any case, whatever its app type. The second column is set when appTypeId is 3.
// Either match counts whether the policy is the subclient's data or log policy.
TEST(GroupAppQueriesCursor, CommandLineAndInformixSubclientsOfThePolicy) {
    TempDatabase db;
    execSql(
        "INSERT INTO APP_Application (id, appTypeId, subclientName, dataArchGrpID, logArchGrpID) VALUES "
        "(1, 33, 'Nightly Command Line dump', 1, 0),"
        "(2, 33, 'my command line', 8, 2),"
        "(3, 3, 'default', 3, 0),"
        "(4, 3, 'command line', 0, 4),"
        "(5, 33, 'commandline', 5, 0),"
        "(6, 33, 'command_line', 6, 0)");
    struct Case {
        const char* what;
        int policy;
        const char* answer;
    } cases[] = {
        {"a data subclient whose name holds it, any case", 1, "1|0"},
        {"only the log policy of one", 2, "1|0"},
        {"an Informix subclient", 3, "0|1"},
        {"both in one subclient, as its log policy", 4, "1|1"},
        {"the words must be apart", 5, "0|0"},
        {"an underscore is no blank", 6, "0|0"},
        {"a policy without subclients", 7, "0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorAnswer a = runCursor<ArchGroupAppQueries>(c.policy);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.answer});
    }
}

// Only sub-tasks of operation type 4003 count, and only for associations with copyId 0 and exclude
// 0. Policy 1: tasks 1 and 2 give 1 + 2 = 3, and task 3 (4002) adds nothing. Policy 2: one
// association names copy 5 and the other is excluded, giving 0. Policy 3: task 1 gives 1. Policy 4
// has no association, yet still gives one row, "0".
TEST(NumAuxCopiesScheduledCursor, CountsAuxCopySchedulesOfThePolicyAsAWhole) {
    TempDatabase db;
    // Tasks 1 and 2 have aux-copy sub-tasks (4003), task 2 two of them; task 3 another operation.
    execSql(
        "INSERT INTO TM_SubTask (taskId, operationType) VALUES (1, 4003), (2, 4003), (2, 4003), (3, 4002);"
        "INSERT INTO TM_AssocEntity (taskId, policyId, copyId, exclude) VALUES "
        "(1, 1, 0, 0), (2, 1, 0, 0), (3, 1, 0, 0),"  // policy 1: 1 + 2 aux-copy sub-tasks
        "(1, 2, 5, 0), (2, 2, 0, 1),"                // policy 2: one copy only, one excluded
        "(1, 3, 0, 0)");
    struct Case {
        int policy;
        const char* count;
    } cases[] = {{1, "3"}, {2, "0"}, {3, "1"}, {4, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        CursorAnswer a = runCursor<ArchGetNumAuxCopiesScheduledBySPId>(c.policy);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.count});
    }
}
