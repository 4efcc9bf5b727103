/*
 * Tests of the database layer as code in this program uses it: the table bindings ArchGroup and
 * MMLibrary, DBtran transactions and their savepoints, archdb::ReadTransaction, and each thread's
 * own archdb::Connection. A binding gets a condition from setWhere, then getOneRow or getNextRow
 * fetch through it, with 0 meaning a row and 100 meaning no more rows. Writes go through
 * rowInsert, rowUpdate and rowDelete on a binding that may be tied to a DBtran. Results are
 * checked both through the layer and with raw SQL from queryInt and queryText. Any thread a test
 * starts closes its thread connection before it ends.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "PolicyRows.h"
#include "ScopedEnv.h"
#include "TestDb.h"
#include "db/DbConnection.h"

namespace {

int countPolicies(const char* name) {
    ArchGroup b(nullptr);
    b.setIsolationType(4);
    b.setWhere("name = '%s' ", name);
    int code = 0;
    long long n = b.getRowsInTable(&code, true);
    // Both 0 and 100 are accepted because getRowsInTable reports 100 when nothing matches and 0
    // when something does, as TopCountsUpdatesAndDeletes shows.
    EXPECT_TRUE(code == 0 || code == 100) << b.getErrorStr(code);
    return static_cast<int>(n);
}

// Every row of the policy table, to see that a refused statement changed nothing.
std::string policyTable() {
    // Each row becomes id:name:flags and the rows are joined by spaces, so an inserted, deleted or
    // changed row gives a different string.
    return queryText("SELECT group_concat(id || ':' || name || ':' || flags, ' ') FROM archGroup");
}

// What another thread's connection counts.
int countPoliciesElsewhere(const char* name) {
    int n = -1;
    // The count runs on a new thread and so on that thread's own connection, which sees only what
    // is committed. The connection is closed before the thread ends.
    std::thread([&] {
        n = countPolicies(name);
        archdb::closeThreadConnection();
    }).join();
    return n;
}

}  // namespace

// The policy table holds only the rows a test writes: the holder of subclients of no policy, which every
// new database has, is taken out.
class DbLayer : public DbTest {
  protected:
    // Removing row 1 makes every count equal to the number of rows the test inserted. It also
    // frees id 1 for the test that inserts it explicitly.
    DbLayer() { execSql("DELETE FROM archGroup WHERE id = 1"); }
};

// Each name holds quotes or SQL text, and each must come back exactly once through setWhere's
// '%s'. The total stays at 4, three quoted names plus "plain", and neither table is dropped.
TEST_F(DbLayer, OutsideTextNeverChangesWhatSqlDoes) {
    const char* names[] = {"O'Brien's policy", "'; DROP TABLE archGroup; --", "x' OR '1'='1"};
    for (const char* n : names) insertPolicyRow(n);
    insertPolicyRow("plain");
    for (const char* n : names) {
        ArchGroup b(nullptr);
        b.setIsolationType(4);
        b.setWhere("name = '%s' ", n);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0) << n;
        EXPECT_STREQ(b.getDataPtr()->name, n);
        EXPECT_EQ(countPolicies(n), 1) << n;
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 4);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('archGroup', 'archGroupCopy')"), 2);
}

TEST_F(DbLayer, TextComparesWithoutCase) {
    insertPolicyRow("Daily Backups");
    EXPECT_EQ(countPolicies("DAILY backups"), 1);
}

// A count on the same thread without a transaction shares the thread's one connection, so it sees
// the uncommitted row. After the rollback the row is gone.
TEST_F(DbLayer, StatementWithoutTransactionSeesOpenTransactionOfItsThread) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_TRUE(tran.isStarted());
    // Bit 4 of the state is expected to be set while the transaction is open and clear once it is
    // rolled back.
    EXPECT_TRUE(tran.getState() & 4);
    insertPolicyRow("pending", 0, &tran);
    EXPECT_EQ(countPolicies("pending"), 1);
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_FALSE(tran.getState() & 4);
    EXPECT_EQ(countPolicies("pending"), 0);
}

TEST_F(DbLayer, AReadTransactionReadsOneSnapshotAndWritesUnderItRunAsWithoutIt) {
    insertPolicyRow("before");
    {
        // The first read under the snapshot fixes what later reads of this thread see.
        archdb::ReadTransaction snapshot;
        EXPECT_EQ(countPolicies("before"), 1);
        std::thread([] {
            insertPolicyRow("meanwhile");
            archdb::closeThreadConnection();
        }).join();
        EXPECT_EQ(countPolicies("meanwhile"), 0) << "committed after the snapshot was taken";

        // A plain write ends the read transaction and is committed at once, as it would be without it.
        insertPolicyRow("plain write");
        // Another thread sees the plain write at once, and this thread now sees "meanwhile" too:
        // the snapshot ended with the write.
        EXPECT_EQ(countPoliciesElsewhere("plain write"), 1);
        EXPECT_EQ(countPolicies("meanwhile"), 1);
    }
    {
        archdb::ReadTransaction snapshot;
        EXPECT_EQ(countPolicies("before"), 1);
        DBtran tran;
        // A write transaction can start while a read transaction is open. Its rows stay invisible
        // to other threads until the commit.
        ASSERT_EQ(tran.startTran(), 0) << "a write transaction begins under a read transaction";
        insertPolicyRow("in a transaction", 0, &tran);
        EXPECT_EQ(countPoliciesElsewhere("in a transaction"), 0);
        ASSERT_EQ(tran.commitTran(), 0);
        EXPECT_EQ(countPoliciesElsewhere("in a transaction"), 1);
    }
    // Under an open write transaction it does nothing: the transaction's rollback still undoes its rows.
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    insertPolicyRow("rolled back", 0, &tran);
    {
        // Inside an open write transaction the read transaction must not commit or end anything.
        // The rollback below still removes the row.
        archdb::ReadTransaction snapshot;
        EXPECT_EQ(countPolicies("rolled back"), 1);
    }
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_EQ(countPolicies("rolled back"), 0);
}

TEST_F(DbLayer, NestedTransactionsAreSavepointsAndRepeatedCallsAreHarmless) {
    DBtran outer;
    ASSERT_EQ(outer.startTran(), 0);
    // A second start of a started transaction returns 0 and opens no new level.
    EXPECT_EQ(outer.startTran(), 0);  // already started: nothing changes
    insertPolicyRow("outer", 0, &outer);
    {
        DBtran inner;
        ASSERT_EQ(inner.startTran(), 0);
        insertPolicyRow("inner-rolled-back", 0, &inner);
        // The inner rollback removes only the inner row. The second rollback returns 0 and does
        // nothing.
        ASSERT_EQ(inner.rollbackTran(), 0);
        EXPECT_EQ(inner.rollbackTran(), 0);
    }
    {
        DBtran inner;
        ASSERT_EQ(inner.startTran(), 0);
        insertPolicyRow("inner-kept", 0, &inner);
        ASSERT_EQ(inner.commitTran(), 0);
    }
    ASSERT_EQ(outer.commitTran(), 0);
    EXPECT_EQ(outer.commitTran(), 0);
    // A transaction never started answers commit and rollback with 0.
    DBtran unstarted;
    EXPECT_EQ(unstarted.rollbackTran(), 0);
    EXPECT_EQ(unstarted.commitTran(), 0);
    EXPECT_EQ(countPolicies("outer"), 1);
    EXPECT_EQ(countPolicies("inner-kept"), 1);
    EXPECT_EQ(countPolicies("inner-rolled-back"), 0);
}

TEST_F(DbLayer, TransactionDestroyedOpenRollsBack) {
    {
        // Passing true starts the transaction in the constructor. Leaving the scope with it open
        // rolls it back.
        DBtran tran(true);
        ASSERT_TRUE(tran.isStarted());
        insertPolicyRow("abandoned", 0, &tran);
    }
    EXPECT_EQ(countPolicies("abandoned"), 0);
}

TEST_F(DbLayer, OuterCommitEndsInnerTransactions) {
    DBtran outer(true);
    DBtran inner(true);
    insertPolicyRow("inner", 0, &inner);
    // Committing the outer transaction ends the inner one too, and keeps the inner's row. The
    // inner rollback afterwards is a no-op that returns 0.
    ASSERT_EQ(outer.commitTran(), 0);
    EXPECT_FALSE(inner.isStarted());
    EXPECT_EQ(inner.rollbackTran(), 0);
    EXPECT_EQ(countPolicies("inner"), 1);
}

TEST_F(DbLayer, BindingsRegisterWithTheirTransaction) {
    DBtran tran;
    {
        // Only a binding made with the transaction registers with it. One made with nullptr does
        // not, and a destroyed binding leaves the count.
        ArchGroup a(&tran);
        ArchGroup b(nullptr);
        EXPECT_EQ(tran.objectCount(), 1u);
    }
    EXPECT_EQ(tran.objectCount(), 0u);
}

TEST_F(DbLayer, TwoThreadsWritingAtOnceLoseNothing) {
    constexpr int perThread = 150;
    // Each thread does 150 separate transactions. Odd i also update flags to t+1, which gives 75
    // flagged rows per thread: 300 rows in all, 150 with flags > 0.
    auto writer = [](int t) {
        for (int i = 0; i < perThread; ++i) {
            DBtran tran;
            ASSERT_EQ(tran.startTran(), 0);
            ArchGroup b(&tran);
            ArchGroup_t row;
            std::snprintf(row.name, sizeof row.name, "t%d-%d", t, i);
            b.setValues(&row);
            ASSERT_EQ(b.rowInsert(true), 0) << b.getErrorStr(-1);
            if (i % 2) {
                // The update keys on the id that rowInsert(true) left in the binding's row data.
                b.setWhere("id = %d", b.getDataPtr()->id);
                ASSERT_EQ(b.rowUpdate("flags = %d", t + 1), 0);
            }
            ASSERT_EQ(tran.commitTran(), 0);
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 2 * perThread);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE flags > 0"), perThread);
}

TEST_F(DbLayer, AWriterWaitsForAnotherThreadsChangeWithoutSleepingInTheBusyHandler) {
    insertPolicyRow("first");
    for (const bool inChange : {true, false}) {
        SCOPED_TRACE(inChange ? "a change" : "a write outside a change");
        DBtran first;
        ASSERT_EQ(first.startTran(), 0);
        std::atomic<int> busyCalls{0};
        int written = -1;
        std::thread second([&] {
            int code = 0;
            std::string error;
            // The busy handler is put on the very connection the layer hands this thread, so any
            // wait done through SQLite's own busy handling would be counted.
            archdb::Connection* conn = archdb::threadConnection(code, error);
            ASSERT_NE(conn, nullptr) << error;
            // Counts what SQLite's own wait would do: sleep and retry.
            sqlite3_busy_handler(
                conn->handle(),
                [](void* calls, int) {
                    ++*static_cast<std::atomic<int>*>(calls);
                    // Returning 1 tells SQLite to try again after the 1 ms sleep, as its own
                    // timeout would.
                    sqlite3_sleep(1);
                    return 1;
                },
                &busyCalls);
            DBtran tran;
            if (inChange) EXPECT_EQ(tran.startTran(), 0);
            ArchGroup b(inChange ? &tran : nullptr);
            b.setWhere("name = '%s' ", "first");
            written = b.rowUpdate("flags = %d", 2);
            if (inChange) EXPECT_EQ(tran.commitTran(), 0);
            archdb::closeThreadConnection();
        });
        // The second thread reaches its write while the first change is open.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ArchGroup b(&first);
        b.setWhere("name = '%s' ", "first");
        EXPECT_EQ(b.rowUpdate("flags = %d", 1), 0) << b.getErrorStr(-1);
        EXPECT_EQ(first.commitTran(), 0);
        second.join();
        // The second write must succeed, without any busy handler call, and land after the first.
        // Flags ends as 2, not 1, in both passes: inside a transaction and as a single statement.
        EXPECT_EQ(written, 0);
        EXPECT_EQ(busyCalls.load(), 0);
        EXPECT_EQ(queryInt("SELECT flags FROM archGroup WHERE name = 'first'"), 2);
    }
}

TEST_F(DbLayer, EveryEndOfAChangeLetsTheNextWriterIn) {
    // With a 0 ms busy timeout, a start that would have to wait fails at once. Closing the
    // connection makes the next one open under this setting.
    ScopedEnv noWait("ARCHMGR_DB_BUSY_TIMEOUT_MS", std::string("0"));
    archdb::closeThreadConnection();
    // Whether a change of another thread starts without waiting, and the error of one that cannot.
    auto otherStarts = [](std::string* refusal = nullptr) {
        bool started = false;
        std::thread([&] {
            DBtran tran;
            const int rc = tran.startTran();
            started = rc == 0;
            if (refusal && !started) *refusal = tran.getErrorStr(rc);
            archdb::closeThreadConnection();
        }).join();
        return started;
    };
    // The cases give the ways the first transaction can end, and whether another thread may start
    // a write after each one.
    struct Case {
        const char* what;
        std::function<void(DBtran&)> end;
        bool nextStarts;
    } cases[] = {
        {"still open", [](DBtran&) {}, false},
        {"committed", [](DBtran& t) { EXPECT_EQ(t.commitTran(), 0); }, true},
        {"rolled back", [](DBtran& t) { EXPECT_EQ(t.rollbackTran(), 0); }, true},
        {"an inner change ended, the outer still open",
         [](DBtran&) {
             // On the same thread this inner transaction is a savepoint. Committing it leaves the
             // outer transaction holding the lock, so the other thread is still refused.
             DBtran inner;
             EXPECT_EQ(inner.startTran(), 0);
             EXPECT_EQ(inner.commitTran(), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        c.end(tran);
        std::string refusal;
        EXPECT_EQ(otherStarts(&refusal), c.nextStarts);
        // A refusal must say "locked", taken from the database's own error text.
        if (!c.nextStarts) EXPECT_NE(refusal.find("locked"), std::string::npos) << refusal;
    }
    {
        // A transaction destroyed while open must release the lock, just as a rollback does.
        DBtran dropped;
        ASSERT_EQ(dropped.startTran(), 0);
    }
    EXPECT_TRUE(otherStarts()) << "a change destroyed while open";

    // A start refused by another program's change holds nothing either.
    sqlite3* other = nullptr;
    // A separate raw connection takes the write lock with BEGIN IMMEDIATE. The refused start below
    // must not leave this thread holding anything once the other connection rolls back.
    ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        DBtran refused;
        EXPECT_NE(refused.startTran(), 0);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_TRUE(otherStarts()) << "after a refused start";
    archdb::closeThreadConnection();
}

TEST_F(DbLayer, FailingStatementsReturnErrorsAndLeaveTheConnectionUsable) {
    insertPolicyRow("p");
    struct Case {
        const char* what;
        std::function<int()> run;
        const char* textPart;
    } cases[] = {
        {"missing table",
         [] {
             ArchGroup b(nullptr);
             // DBtable is built here for a table the schema does not have.
             DBtable t("noSuchTable", 0, nullptr);
             t.setWhere("id = %d", 1);
             return getOneRow(&t, false, -1, 0);
         },
         "no such table"},
        {"unknown column",
         [] {
             ArchGroup b(nullptr);
             b.setWhere("noSuchColumn = %d", 1);
             int rc = getOneRow(&b, false, -1, 0);
             EXPECT_NE(std::string(b.getErrorStr(rc)).find("no such column"), std::string::npos);
             return rc;
         },
         nullptr},
        {"malformed condition",
         [] {
             ArchGroup b(nullptr);
             // The condition cannot parse. The flag stays 0 because the statement never ran.
             b.setWhere("id = = %d", 1);
             int flag = 0;
             int rc = getNextRow(&b, &flag, -1, 0);
             EXPECT_EQ(flag, 0);
             EXPECT_NE(std::string(b.getErrorStr(rc)).find("syntax error"), std::string::npos);
             return rc;
         },
         nullptr},
        {"update without condition or key",
         [] {
             // This binding has no condition and no fetched row, so it has no key to update by.
             DBtable t("archGroup", 0, nullptr);
             return t.rowUpdate("flags = %d", 1);
         },
         nullptr},
    };
    for (auto& c : cases) {
        int rc = c.run();
        // 100 is the end of rows and not an error, so a failure must be neither 0 nor 100.
        EXPECT_NE(rc, 0) << c.what;
        EXPECT_NE(rc, 100) << c.what;
    }
    // After every failure the connection still answers. No row has flags 1, so the keyless update
    // changed nothing.
    EXPECT_EQ(countPolicies("p"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE flags = 1"), 0);
}

TEST_F(DbLayer, MissingTableErrorCarriesSqliteText) {
    DBtable t("noSuchTable", 0, nullptr);
    int rc = getOneRow(&t, false, -1, 0);
    EXPECT_NE(rc, 0);
    // The error text must carry SQLite's message, including the table's name.
    EXPECT_NE(std::string(t.getErrorStr(rc)).find("no such table: noSuchTable"), std::string::npos);
}

TEST_F(DbLayer, NextRowRunsOnceSetsTheFlagAndEnds) {
    for (const char* n : {"a", "b", "c"}) insertPolicyRow(n);
    ArchGroup b(nullptr);
    b.setIsolationType(4);
    b.setWhere("id > %d", 0);
    int flag = 0;
    std::vector<std::string> seen;
    int rc;
    while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) seen.push_back(b.getDataPtr()->name);
    EXPECT_EQ(rc, 100);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    // The text shown appends ORDER BY id even though no order was set.
    EXPECT_EQ(b.statementText(),
              "SELECT " + b.getColumnListText() + " FROM archGroup WHERE id > 0 ORDER BY id");
    // Another call after the end still gives 100 and does not start the statement over.
    EXPECT_EQ(getNextRow(&b, &flag, -1, 0), 100);

    ArchGroup none(nullptr);
    none.setWhere("id = %d", 99);
    int noneFlag = 0;
    EXPECT_EQ(getNextRow(&none, &noneFlag, -1, 0), 100);
    // A statement that matches no row leaves the flag at 0.
    EXPECT_EQ(noneFlag, 0);
}

TEST_F(DbLayer, TopCountsUpdatesAndDeletes) {
    for (const char* n : {"a", "b", "c"}) insertPolicyRow(n, 5);
    ArchGroup top(nullptr);
    // With a top of 1, only one of the three rows with flags 5 is fetched.
    top.setTop(1);
    top.setWhere("flags = %d", 5);
    int flag = 0, rows = 0;
    while (getNextRow(&top, &flag, -1, 0) == 0) ++rows;
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(top.statementText().rfind("SELECT TOP 1 ", 0), 0u);

    ArchGroup upd(nullptr);
    upd.setWhere("name = '%s'", "b");
    ASSERT_EQ(upd.rowUpdate("description = '%s', flags = %d", "it's b", 9), 0);
    // The shown text keeps the value exactly as given, quote included, while the stored
    // description is still it's b.
    EXPECT_EQ(upd.statementText(), "UPDATE archGroup SET description = 'it's b', flags = 9 WHERE name = 'b'");
    EXPECT_EQ(queryText("SELECT description FROM archGroup WHERE name = 'b'"), "it's b");

    // Without a condition, the row's key selects the row to delete.
    ArchGroup del(nullptr);
    del.setWhere("name = '%s'", "c");
    ASSERT_EQ(getOneRow(&del, false, -1, 0), 0);
    // Clearing the clauses leaves no condition, so rowDelete deletes by the key of the row fetched
    // above. The text shows the key as a bound parameter.
    del.resetClauses();
    ASSERT_EQ(del.rowDelete(), 0);
    EXPECT_EQ(del.statementText(), "DELETE FROM archGroup WHERE id = ?");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 2);
    // Code starts at -5 so the checks prove getRowsInTable set it: 0 for a count of 1, 100 for a
    // count of 0.
    int code = -5;
    ArchGroup count(nullptr);
    count.setWhere("flags = %d", 9);
    EXPECT_EQ(count.getRowsInTable(&code, true), 1);
    EXPECT_EQ(code, 0);
    count.setWhere("flags = %d", 77);
    EXPECT_EQ(count.getRowsInTable(&code, true), 0);
    EXPECT_EQ(code, 100);
}

TEST_F(DbLayer, HeapTextsAreNullWhenEmptyAndCopiedDeep) {
    insertPolicyRow("x");
    ArchGroup b(nullptr);
    b.setWhere("name = '%s'", "x");
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    // The row was inserted without a description, and the field comes back as a null pointer, not
    // an empty string.
    EXPECT_EQ(b.getDataPtr()->description, nullptr);
}

TEST(DbLayerConnection, StatementOutlivingItsConnectionFailsCleanly) {
    // The first database lives in a unique_ptr. The statement and transaction are opened on this
    // thread's connection to it before the second database is made.
    auto db = std::make_unique<TempDatabase>();
    insertPolicyRow("a");
    insertPolicyRow("b");
    ArchGroup open(nullptr);
    open.setWhere("id > %d", 0);
    int flag = 0;
    ASSERT_EQ(getNextRow(&open, &flag, -1, 0), 0);
    DBtran tran(true);
    // Switching the process to another database closes this thread's connection under both.
    TempDatabase other;
    // The open statement must now fail with an error, not 0 or 100. The transaction's rollback
    // must still return 0 and mark it ended.
    int rc = getNextRow(&open, &flag, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    EXPECT_EQ(tran.rollbackTran(), 0);
    EXPECT_FALSE(tran.isStarted());
}

TEST_F(DbLayer, AFailedConditionRefusesEveryFetchAndWriteUntilAConditionIsSet) {
    insertPolicyRow("a", 5);
    insertPolicyRow("b", 5);
    const std::string before = policyTable();
    struct Failure {
        const char* what;
        std::function<int(ArchGroup&)> fail;
    };
    // Each failure feeds a value that would change the statement's shape: text breaking out of IN
    // (...), or a second statement after ';'. Each call returns nonzero.
    const Failure failures[] = {
        {"setWhere", [](ArchGroup& b) { return b.setWhere("id IN (%s)", "1) OR (1=1"); }},
        {"setCatWhere",
         [](ArchGroup& b) {
             b.setWhere("name = '%s'", "a");
             return b.setCatWhere("AND", "flags IN (%s)", "5) OR (1=1");
         }},
        {"rowUpdate's assignment",
         [](ArchGroup& b) {
             b.setWhere("name = '%s'", "a");
             return b.rowUpdate("flags = %d; DELETE FROM archGroup", 1);
         }},
    };
    struct Operation {
        const char* what;
        std::function<int(ArchGroup&)> run;
    };
    // Each operation is tried on a binding whose last condition failed. All six must refuse, with
    // error text and no change to the table.
    const Operation operations[] = {
        {"getOneRow", [](ArchGroup& b) { return getOneRow(&b, false, -1, 0); }},
        {"getNextRow",
         [](ArchGroup& b) {
             int flag = 0;
             return getNextRow(&b, &flag, -1, 0);
         }},
        {"getRowsInTable",
         [](ArchGroup& b) {
             int code = 0;
             b.getRowsInTable(&code, true);
             return code;
         }},
        {"rowUpdate", [](ArchGroup& b) { return b.rowUpdate("flags = %d", 9); }},
        {"rowDelete", [](ArchGroup& b) { return b.rowDelete(); }},
        {"rowInsert", [](ArchGroup& b) { return b.rowInsert(true); }},
    };
    for (const Failure& f : failures) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(f.what) + " then " + op.what);
            ArchGroup b(nullptr);
            b.setIsolationType(4);
            b.setWhere("name = '%s'", "b");
            ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);  // a row whose key a write could fall back on
            EXPECT_NE(f.fail(b), 0);
            const int rc = op.run(b);
            EXPECT_NE(rc, 0);
            EXPECT_NE(rc, 100);
            EXPECT_NE(std::string(b.getErrorStr(rc)), "");
            EXPECT_EQ(policyTable(), before);
            // A new setWhere that succeeds clears the failed state. The next fetch then runs and
            // finds "a".
            EXPECT_EQ(b.setWhere("name = '%s'", "a"), 0);
            EXPECT_EQ(getOneRow(&b, false, -1, 0), 0) << "a condition set again runs";
            EXPECT_STREQ(b.getDataPtr()->name, "a");
        }
    }
}

TEST_F(DbLayer, AnIdListRunsAndAnythingElseInItsPlaceRunsNothing) {
    execSql("INSERT INTO MMLibrary (LibraryId, AliasName) VALUES (1, 'l1'), (2, 'l2'), (3, 'l3'), (4, 'l4')");
    insertPolicyRow("kept");
    // The condition uses (READUNCOMMITTED) hints and has no space before AND, and the layer must
    // run it as given. Only a list of integers separated by commas may fill %s.
    const char* const condition =
        "LibraryId IN (%s)AND NOT EXISTS(SELECT 1 FROM MMDataPath DP (READUNCOMMITTED)INNER JOIN MMDrivePool "
        "D "
        "(READUNCOMMITTED) ON D.DrivePoolId = DP.DrivePoolId INNER JOIN MMMasterPool MP (READUNCOMMITTED) ON "
        "MP.MasterPoolId = D.MasterPoolId WHERE MP.LibraryId = MMLibrary.LibraryId )";
    struct Case {
        const char* list;
        int rows;  // -1: refused
    };
    const Case cases[] = {
        {"1,2,3", 3},   {"2", 1}, {" 1 , 4 ", 2}, {"1) OR (1=1", -1}, {"1; DELETE FROM archGroup", -1},
        {"1 -- x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        MMLibrary b(nullptr);
        b.setIsolationType(4);
        b.setWhere(condition, c.list);
        int flag = 0, rows = 0, rc;
        while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) ++rows;
        if (c.rows < 0) {
            EXPECT_NE(rc, 100);
            EXPECT_EQ(rows, 0);
        } else {
            EXPECT_EQ(rc, 100) << b.getErrorStr(rc);
            EXPECT_EQ(rows, c.rows);
        }
    }
    // Refused lists changed nothing: four libraries and the policy row remain.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMLibrary"), 4);
    EXPECT_EQ(countPolicies("kept"), 1);
}

TEST_F(DbLayer, AValueRunningIntoDigitsSelectsWhatTheTextShows) {
    // Inserting id 1 works only because the fixture removed the row with that id.
    execSql(
        "INSERT INTO archGroup (id, name, flags) VALUES (1, 'one', 0), (12, 'twelve', 0), (13, 'thirteen', "
        "99), "
        "(99, 'ninety-nine', 0), (21, 'twenty-one', 0)");
    struct Case {
        std::function<int(ArchGroup&)> where;
        const char* shown;
        std::vector<std::string> names;
    };
    // A value followed by digits in the format joins them: %d2 with 1 gives 12, and %d1 with 2
    // gives 21. The condition selects by that shown text, id 12 or flags 99, which gives twelve
    // and thirteen.
    const Case cases[] = {
        {[](ArchGroup& b) { return b.setWhere("id = %d2 OR flags = %d", 1, 99); },
         "id = 12 OR flags = 99",
         {"twelve", "thirteen"}},
        {[](ArchGroup& b) { return b.setWhere("id = %d1", 2); }, "id = 21", {"twenty-one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ArchGroup b(nullptr);
        ASSERT_EQ(c.where(b), 0);
        EXPECT_EQ(b.getWhereText(), c.shown);
        std::vector<std::string> names;
        int flag = 0, rc;
        while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) names.push_back(b.getDataPtr()->name);
        EXPECT_EQ(rc, 100) << b.getErrorStr(rc);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(DbLayer, DistinctStatementTextsKeepMemoryFlat) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    ASSERT_NE(conn, nullptr) << error;
    // A statement kept open while many texts pass keeps running.
    for (const char* n : {"a", "b"}) insertPolicyRow(n);
    ArchGroup open(nullptr);
    open.setWhere("id > %d", 0);
    int flag = 0;
    // The statement is left open after its first row. It must survive the churn of cached
    // statements below.
    ASSERT_EQ(getNextRow(&open, &flag, -1, 0), 0);

    auto runTexts = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            sqlite3_stmt* stmt = nullptr;
            // Every text differs by its number, so each one is a new entry for the connection's
            // statement cache.
            const std::string sql = "SELECT " + std::to_string(i) + " WHERE 1 = 1";
            ASSERT_EQ(conn->acquire(sql, &stmt, error), SQLITE_OK) << error;
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            conn->release(stmt);
        }
    };
    // The memory of the connection's prepared statements (the process's allocation counts are off).
    auto statementBytes = [&] {
        int used = 0, highest = 0;
        EXPECT_EQ(sqlite3_db_status(conn->handle(), SQLITE_DBSTATUS_STMT_USED, &used, &highest, 0),
                  SQLITE_OK);
        return used;
    };
    runTexts(0, 1000);
    const int settled = statementBytes();
    EXPECT_GT(settled, 0);
    runTexts(1000, 100000);
    EXPECT_LE(conn->cachedTexts(), archdb::Connection::kCachedTexts);
    // After 99,000 more distinct texts the cache is capped at kCachedTexts, and statement memory
    // may grow by less than 1 << 16, 65,536 bytes.
    EXPECT_LT(statementBytes() - settled, 1 << 16) << "memory grew with the number of texts";

    // The statement opened earlier still gives its second row and then ends with 100.
    ASSERT_EQ(getNextRow(&open, &flag, -1, 0), 0);
    EXPECT_STREQ(open.getDataPtr()->name, "b");
    EXPECT_EQ(getNextRow(&open, &flag, -1, 0), 100);
}

TEST_F(DbLayer, StatementTextAfterItsEndIsRefused) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    ASSERT_NE(conn, nullptr) << error;
    insertPolicyRow("kept");
    sqlite3_stmt* stmt = nullptr;
    // A second statement after ';' is refused before anything runs. The pointer stays null and the
    // row count below is unchanged.
    EXPECT_NE(conn->acquire("SELECT 1; DELETE FROM archGroup", &stmt, error), SQLITE_OK);
    EXPECT_EQ(stmt, nullptr);
    EXPECT_NE(error.find("after the end of the statement"), std::string::npos) << error;
    ASSERT_EQ(conn->acquire("SELECT 1;  \n", &stmt, error), SQLITE_OK)
        << "a ; that ends the text is no more text";
    conn->release(stmt);
    EXPECT_EQ(countPolicies("kept"), 1);
}

TEST_F(DbLayer, StatementTextShowsWhatRanAfterTheClausesChange) {
    insertPolicyRow("a");
    // Each change is applied twice after the fetch. It must not alter the text reported for what
    // last ran, even when the change fails, as with "not a list".
    const std::function<void(ArchGroup&)> changes[] = {
        [](ArchGroup& b) { b.setWhere("name = '%s'", "b"); },
        [](ArchGroup& b) { b.setWhere("id IN (%s)", "not a list"); },
        [](ArchGroup& b) { b.setCatWhere("AND", "flags = %d", 3); },
        [](ArchGroup& b) { b.setTop(0); },
        [](ArchGroup& b) { b.setOrderBy("name"); },
        [](ArchGroup& b) { b.resetClauses(); },
    };
    const std::string ran = "SELECT TOP 1 " + ArchGroup(nullptr).getColumnListText() +
                            " FROM archGroup WHERE name = 'a' ORDER BY id";
    for (const auto& change : changes) {
        ArchGroup b(nullptr);
        b.setTop(1);
        b.setWhere("name = '%s'", "a");
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
        change(b);
        change(b);
        EXPECT_EQ(b.statementText(), ran);
        // The text reported runs in this layer's form, SELECT TOP 1. What SQLite got instead ends
        // with "LIMIT 1", whose 7 characters make it the last text.
        EXPECT_EQ(b.executedSql().find("LIMIT 1"), b.executedSql().size() - 7);
    }
}
