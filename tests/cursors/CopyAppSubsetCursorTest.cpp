// The copy application subset cursor: which subclients a copy can hold and at which level its own
// selection takes each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/archCopyAppSubset.h"
#include "TestDb.h"

namespace {

class CopyAppSubsetCursor : public DbTest {
  protected:
    void SetUp() override {
        // Policy 4 with its copies; policy 2 takes policy 4 as its incremental policy; policy 3 is another.
        execSql(
            "INSERT INTO archGroup (id, name, incrSP) VALUES (4, 'one', 0), (2, 'two', 4), (3, 'three', 0);"
            "INSERT INTO APP_Client (id, name, net_hostname) VALUES (1, 'alpha', 'alpha.lan'), (2, 'beta', "
            "'beta.lan');"
            "INSERT INTO APP_bNYType (type, name) VALUES (22, 'DB'), (33, 'File System'), (44, 'Other'), "
            "(1030, 'Policy');"
            "INSERT INTO APP_InstanceName (id, name) VALUES (2, 'main'), (3, 'second');"
            "INSERT INTO APP_BackupSetName (id, name) VALUES (10, 'bsA'), (20, 'bsB'), (30, 'bsC');");
        // Subclient names sort differently from their ids.
        execSql(
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName, "
            "dataArchGrpID, logArchGrpID) VALUES "
            "(1, 1, 33, 2, 10, 'zz first', 4, 0),"
            "(2, 1, 33, 2, 10, 'aa sibling', 4, 0),"
            "(3, 1, 33, 2, 20, 'other set', 4, 0),"
            "(4, 2, 33, 3, 30, 'beta fs', 4, 0),"
            "(5, 2, 22, 3, 30, 'beta db logs', 3, 4),"      // logs here, log-capable agent: listed
            "(6, 2, 44, 3, 30, 'beta other logs', 3, 4),"   // logs here, other agent: not listed
            "(7, 2, 1030, 3, 30, 'policy no jobs', 4, 0),"  // agent 1030 without job data: not listed
            "(8, 2, 1030, 3, 30, 'policy with jobs', 4, 0),"
            "(9, 2, 44, 3, 30, 'moved away', 3, 3),"
            "(10, 2, 44, 3, 30, 'job too new', 3, 3),"
            "(11, 2, 44, 3, 30, 'job disabled', 3, 3),"
            "(12, 2, 44, 3, 30, 'job disabled 256', 3, 3),"
            "(13, 2, 44, 3, 30, 'incr data', 2, 0),"
            "(14, 2, 22, 3, 30, 'incr db logs', 3, 2),"
            "(15, 2, 44, 3, 30, 'incr other logs', 3, 2),"
            "(16, 1, 33, 2, 20, 'jobs and assoc', 4, 0),"
            "(17, 9, 33, 2, 10, 'no client row', 4, 0)");
        // Jobs on policy 4: subclient 9, now on policy 3, stays listed through its jobs, as does 8
        // under agent 1030, while 10, 11 and 12, whose only jobs differ in status or disabled
        // value, are not listed; the last row is a job on policy 3.
        execSql(
            "INSERT INTO JMJobDatastats (appId, archGrpId, status, disabled) VALUES "
            "(8, 4, 101, 0), (9, 4, 100, 0), (9, 4, 103, 0), (10, 4, 104, 0), (11, 4, 102, 1), "
            "(12, 4, 102, 256), (16, 4, 100, 0), (4, 3, 100, 0)");
    }

    // The isSelected codes of the copy's rows of policy 4, one digit per row, the rows in the order that
    // CandidatesComeSortedByTheirNames shows: subclients 2, 1, 16, 3 (client alpha), 5, 14, 4, 13, 9, 8
    // (client beta).
    std::string selection(int copyId) {
        // Runs the cursor for the given copy against policy 4 and joins each row's isSelected into
        // one string, for example 6666666666 when the copy selects nothing.
        CursorAnswer a = runCursorWith<ArchCopyAppSubset>(
            [](const ArchCopyAppSubset_t& r) { return std::to_string(r.isSelected); }, nullptr, copyId, 4);
        EXPECT_EQ(a.rc, 100) << a.error;
        std::string codes;
        for (const std::string& code : a.rows) codes += code;
        return codes;
    }
};

}  // namespace

TEST_F(CopyAppSubsetCursor, CandidatesComeSortedByTheirNames) {
    // Copy 11 has no selection rows, so every row ends in 6; subclients 6, 7, 10, 11, 12, 15 and
    // 17 are missing, while 13 and 14 come in through policy 2, which names policy 4 as incrSP.
    CursorAnswer a = runCursor<ArchCopyAppSubset>(11, 4);
    EXPECT_EQ(a.rc, 100) << a.error;
    // Rows are grouped by client, then agent type, backup set and subclient name, so 'aa sibling'
    // (id 2) precedes 'zz first' (id 1).
    EXPECT_EQ(a.rows, (std::vector<std::string>{
                          "1|alpha|alpha.lan|33|File System|2|main|10|bsA|2|aa sibling|6",
                          "1|alpha|alpha.lan|33|File System|2|main|10|bsA|1|zz first|6",
                          "1|alpha|alpha.lan|33|File System|2|main|20|bsB|16|jobs and assoc|6",
                          "1|alpha|alpha.lan|33|File System|2|main|20|bsB|3|other set|6",
                          "2|beta|beta.lan|22|DB|3|second|30|bsC|5|beta db logs|6",
                          "2|beta|beta.lan|22|DB|3|second|30|bsC|14|incr db logs|6",
                          "2|beta|beta.lan|33|File System|3|second|30|bsC|4|beta fs|6",
                          "2|beta|beta.lan|44|Other|3|second|30|bsC|13|incr data|6",
                          "2|beta|beta.lan|44|Other|3|second|30|bsC|9|moved away|6",
                          "2|beta|beta.lan|1030|Policy|3|second|30|bsC|8|policy with jobs|6",
                      }));
}

TEST_F(CopyAppSubsetCursor, SelectionCodesByTheLevelOfTheCoveringRow) {
    struct Case {
        const char* what;
        const char*
            rows;  // the copy's selection rows: (clientId, appTypeId, instanceId, backupSetId, subClientId)
        const char* codes;
    } cases[] = {
        {"no selection", "", "6666666666"},
        {"only a row without a client", "(0, 0, 0, 0, 0)", "6666666666"},
        {"a whole client", "(1, 0, 0, 0, 0)", "5555000000"},
        {"an agent type of a client", "(2, 33, 0, 0, 0)", "0000004000"},
        {"an instance", "(1, 33, 2, 0, 0)", "3333000000"},
        {"a backup set", "(1, 33, 2, 10, 0)", "2200000000"},
        {"a subclient, not its siblings", "(1, 33, 2, 10, 1)", "0100000000"},
        {"levels that name other entities", "(1, 33, 3, 0, 0), (2, 44, 3, 31, 0)", "0000000000"},
        {"the client and one of its subclients", "(1, 0, 0, 0, 0), (1, 33, 2, 10, 1)", "5155000000"},
    };
    // Each case gets its own copy id, starting at 101, so rows left by earlier cases belong to
    // other copies and, as the last test shows, do not count.
    int copyId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++copyId;
        if (*c.rows) {
            std::string values = c.rows;
            std::string sql =
                "INSERT INTO archCopyToApp (clientId, appTypeId, instanceId, backupSetId, subClientId) "
                "VALUES " +
                values;
            execSql(sql);
            // The rows are inserted without a copy id and then tagged; rows of earlier cases
            // already carry theirs, so only the new rows are updated.
            execSql("UPDATE archCopyToApp SET copyId = " + std::to_string(copyId) + " WHERE copyId IS NULL");
        }
        // For example '(2, 33, 0, 0, 0)' gives 0000004000: only the seventh row, subclient 4 of
        // client beta with agent 33, is covered; in the last case the subclient row's 1 takes
        // precedence over the client's 5 for subclient 1.
        EXPECT_EQ(selection(copyId), c.codes);
    }
}

TEST_F(CopyAppSubsetCursor, AnotherCopysSelectionDoesNotCount) {
    // Copy 12 selects the whole of client 1, yet copy 11 still reads as having no selection.
    execSql("INSERT INTO archCopyToApp (copyId, clientId) VALUES (12, 1)");
    EXPECT_EQ(selection(11), "6666666666");
}
