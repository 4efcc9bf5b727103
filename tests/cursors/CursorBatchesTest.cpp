// What every storage-policy cursor sends and what it answers on a database that holds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"
#include "Db/Cursor/archCanHaveSpooledCopy.h"
#include "Db/Cursor/archCheckForInLineAuxCopy.h"
#include "Db/Cursor/archCopyAppSubset.h"
#include "Db/Cursor/archCopyForDataPathUpdate.h"
#include "Db/Cursor/archGetNumAuxCopiesScheduledBySPId.h"
#include "Db/Cursor/archGroupAppQueries.h"
#include "Db/Cursor/archGroupAssociatedClients.h"
#include "Db/Cursor/archGroupInfo.h"
#include "TestDb.h"

namespace {

// One table entry per cursor run. It holds a label for SCOPED_TRACE, a closure that runs the
// cursor with fixed inputs through runCursor, the substrings the sent statement must contain, and
// the rows expected on an empty database, each rendered with "|" between its columns.
struct CursorCall {
    std::string name;
    std::function<CursorAnswer()> run;
    std::vector<std::string> inputsInPlace;  // fragments of the sent batch that carry the inputs
    // Compared whole with what the run returns. An empty vector means the cursor must give no row
    // at all, while {"1|0"} means exactly one row of two columns.
    std::vector<std::string> emptyDatabaseRows;
};

// Built once, on the first call, and shared by both tests. The closures run their cursor only when
// called, so each run hits the TempDatabase that the calling test holds at that moment.
const std::vector<CursorCall>& cursorCalls() {
    static const std::vector<CursorCall> calls = {
        {"ArchGroupInfo", [] { return runCursor<ArchGroupInfo>(17); }, {"SET @i_archGroupId  = 17\n"}, {}},
        {"ArchGroupAssociatedClients",
         [] { return runCursor<ArchGroupAssociatedClients>(17); },
         {"SET @i_archgroupId = 17\n"},
         {}},
        {"ArchCopyAppSubset",
         [] { return runCursor<ArchCopyAppSubset>(12, 17); },
         {"set @i_archGroupCopyId = 12\n", "set @l_archGroupId = 17\n"},
         {}},
        {"ArchCanHaveSpooledCopy, backup branch",
         [] { return runCursor<ArchCanHaveSpooledCopy>(17, 2, 12); },
         {"SET @i_archGroupId = 17\n", "SET @i_option = 2\n", "SET @i_copyId = 12\n"},
         {"1|0"}},
        {"ArchCanHaveSpooledCopy, snapshot branch",
         [] { return runCursor<ArchCanHaveSpooledCopy>(17, 4, 0); },
         {"SET @i_archGroupId = 17\n", "SET @i_option = 4\n", "SET @i_copyId = 0\n"},
         {"1|0"}},
        {"ArchIsIncrPolicyCompatible",
         [] { return runCursor<ArchIsIncrPolicyCompatible>(17, 18); },
         {"(select defaultCopy from ArchGroup where id = 17)",
          "(select defaultCopy from ArchGroup where id = 18)"},
         {"0|1"}},
        {"ArchCheckForInLineAuxCopy, an entity",
         [] { return runCursor<ArchCheckForInLineAuxCopy>(3, 4, 5, 2); },
         {"SET @i_instanceId = 3\n", "SET @i_backupSetId = 4\n", "SET @i_subClientId = 5\n",
          "SET @backup_level = 2\n"},
         {"0"}},
        {"ArchCheckForInLineAuxCopy, no entity",
         [] { return runCursor<ArchCheckForInLineAuxCopy>(0, 0, 0, 1); },
         {"SET @i_subClientId = 0\n"},
         {"1"}},
        {"ArchCopyForDataPathUpdate",
         [] { return runCursor<ArchCopyForDataPathUpdate>(12, 500); },
         {"SET @i_archGroupCopyId = 12\n", "HostClientId = 500)"},
         {}},
        {"ArchGroupAppQueries",
         [] { return runCursor<ArchGroupAppQueries>(17); },
         {"SET @in_AGC = 17\n", "like '%command line%'"},
         {"0|0"}},
        {"ArchGetNumAuxCopiesScheduledBySPId",
         [] { return runCursor<ArchGetNumAuxCopiesScheduledBySPId>(17); },
         {"E.policyId = 17 "},
         {"0"}},
    };
    return calls;
}

}  // namespace

// A run passes only if its statement starts with SET NOCOUNT ON, ends with SET NOCOUNT OFF, holds
// each input fragment as a literal, and has no '%' outside the LIKE pattern.
TEST(CursorBatches, CarryTheirInputsInPlaceAndNothingElseToFormat) {
    TempDatabase db;
    for (const CursorCall& c : cursorCalls()) {
        SCOPED_TRACE(c.name);
        CursorAnswer a = c.run();
        // rfind with start position 0 can only match at index 0, so this is a prefix test that
        // does not scan the whole batch.
        EXPECT_EQ(a.sent.rfind("SET NOCOUNT ON\n", 0), 0u);
        EXPECT_TRUE(a.sent.ends_with("\nSET NOCOUNT OFF")) << a.sent;
        for (const std::string& fragment : c.inputsInPlace)
            EXPECT_NE(a.sent.find(fragment), std::string::npos) << fragment << " not in\n" << a.sent;
        // No conversion is left, and the only percent signs are the LIKE pattern's wildcards.
        std::string rest = a.sent;
        // Erases every copy of the pattern together with its quotes: 1 quote + 14 characters of
        // %command line% + 1 quote = 16. Any other percent left behind, such as an unformatted
        // placeholder, then fails the next check.
        for (size_t at; (at = rest.find("'%command line%'")) != std::string::npos;) rest.erase(at, 16);
        EXPECT_EQ(rest.find('%'), std::string::npos) << a.sent;
    }
}

// Compares against the table, not against "no rows". Cursors that always answer a default row,
// such as the spooled copy check's "1|0", are held to that row, while cursors with {} must answer
// nothing.
TEST(CursorBatches, AnswerTheirEmptyOrDefaultRowOnAnEmptyDatabase) {
    TempDatabase db;
    for (const CursorCall& c : cursorCalls()) {
        SCOPED_TRACE(c.name);
        CursorAnswer a = c.run();
        // 100 is the code that ends the rows. On any other code, a.error holds the layer's
        // message, which is printed with the failure.
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, c.emptyDatabaseRows);
    }
}
