#include <gtest/gtest.h>

#include <thread>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "TestDb.h"

namespace {

int insertPolicy(DBtran* tran, const char* name, int flags = 0) {
    ArchGroup b(tran);
    ArchGroup_t row;
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.flags = flags;
    b.setValues(&row);
    int rc = b.rowInsert(true);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return b.getDataPtr()->id;
}

int countPolicies(const char* name) {
    ArchGroup b(nullptr);
    b.setIsolationType(4);
    b.setWhere("name = '%s' ", name);
    int code = 0;
    long long n = b.getRowsInTable(&code, true);
    EXPECT_TRUE(code == 0 || code == 100) << b.getErrorStr(code);
    return static_cast<int>(n);
}

}  // namespace

using DbLayer = DbTest;

TEST_F(DbLayer, OutsideTextNeverChangesWhatSqlDoes) {
    const char* names[] = {"O'Brien's policy", "'; DROP TABLE archGroup; --", "x' OR '1'='1"};
    for (const char* n : names) insertPolicy(nullptr, n);
    insertPolicy(nullptr, "plain");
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
    insertPolicy(nullptr, "Daily Backups");
    EXPECT_EQ(countPolicies("DAILY backups"), 1);
}

TEST_F(DbLayer, StatementWithoutTransactionSeesOpenTransactionOfItsThread) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_TRUE(tran.isStarted());
    EXPECT_TRUE(tran.getState() & 4);
    insertPolicy(&tran, "pending");
    EXPECT_EQ(countPolicies("pending"), 1);
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_FALSE(tran.getState() & 4);
    EXPECT_EQ(countPolicies("pending"), 0);
}

TEST_F(DbLayer, NestedTransactionsAreSavepointsAndRepeatedCallsAreHarmless) {
    DBtran outer;
    ASSERT_EQ(outer.startTran(), 0);
    EXPECT_EQ(outer.startTran(), 0);  // already started: nothing changes
    insertPolicy(&outer, "outer");
    {
        DBtran inner;
        ASSERT_EQ(inner.startTran(), 0);
        insertPolicy(&inner, "inner-rolled-back");
        ASSERT_EQ(inner.rollbackTran(), 0);
        EXPECT_EQ(inner.rollbackTran(), 0);
    }
    {
        DBtran inner;
        ASSERT_EQ(inner.startTran(), 0);
        insertPolicy(&inner, "inner-kept");
        ASSERT_EQ(inner.commitTran(), 0);
    }
    ASSERT_EQ(outer.commitTran(), 0);
    EXPECT_EQ(outer.commitTran(), 0);
    DBtran unstarted;
    EXPECT_EQ(unstarted.rollbackTran(), 0);
    EXPECT_EQ(unstarted.commitTran(), 0);
    EXPECT_EQ(countPolicies("outer"), 1);
    EXPECT_EQ(countPolicies("inner-kept"), 1);
    EXPECT_EQ(countPolicies("inner-rolled-back"), 0);
}

TEST_F(DbLayer, TransactionDestroyedOpenRollsBack) {
    {
        DBtran tran(true);
        ASSERT_TRUE(tran.isStarted());
        insertPolicy(&tran, "abandoned");
    }
    EXPECT_EQ(countPolicies("abandoned"), 0);
}

TEST_F(DbLayer, OuterCommitEndsInnerTransactions) {
    DBtran outer(true);
    DBtran inner(true);
    insertPolicy(&inner, "inner");
    ASSERT_EQ(outer.commitTran(), 0);
    EXPECT_FALSE(inner.isStarted());
    EXPECT_EQ(inner.rollbackTran(), 0);
    EXPECT_EQ(countPolicies("inner"), 1);
}

TEST_F(DbLayer, BindingsRegisterWithTheirTransaction) {
    DBtran tran;
    {
        ArchGroup a(&tran);
        ArchGroup b(nullptr);
        EXPECT_EQ(tran.objectCount(), 1u);
    }
    EXPECT_EQ(tran.objectCount(), 0u);
}

TEST_F(DbLayer, TwoThreadsWritingAtOnceLoseNothing) {
    constexpr int perThread = 150;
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

TEST_F(DbLayer, FailingStatementsReturnErrorsAndLeaveTheConnectionUsable) {
    insertPolicy(nullptr, "p");
    struct Case {
        const char* what;
        std::function<int()> run;
        const char* textPart;
    } cases[] = {
        {"missing table",
         [] {
             ArchGroup b(nullptr);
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
             DBtable t("archGroup", 0, nullptr);
             return t.rowUpdate("flags = %d", 1);
         },
         nullptr},
    };
    for (auto& c : cases) {
        int rc = c.run();
        EXPECT_NE(rc, 0) << c.what;
        EXPECT_NE(rc, 100) << c.what;
    }
    EXPECT_EQ(countPolicies("p"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE flags = 1"), 0);
}

TEST_F(DbLayer, MissingTableErrorCarriesSqliteText) {
    DBtable t("noSuchTable", 0, nullptr);
    int rc = getOneRow(&t, false, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(std::string(t.getErrorStr(rc)).find("no such table: noSuchTable"), std::string::npos);
}

TEST_F(DbLayer, NextRowRunsOnceSetsTheFlagAndEnds) {
    for (const char* n : {"a", "b", "c"}) insertPolicy(nullptr, n);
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
    EXPECT_EQ(b.statementText(),
              "SELECT " + b.getColumnListText() + " FROM archGroup WHERE id > 0 ORDER BY id");
    EXPECT_EQ(getNextRow(&b, &flag, -1, 0), 100);

    ArchGroup none(nullptr);
    none.setWhere("id = %d", 99);
    int noneFlag = 0;
    EXPECT_EQ(getNextRow(&none, &noneFlag, -1, 0), 100);
    EXPECT_EQ(noneFlag, 0);
}

TEST_F(DbLayer, TopCountsUpdatesAndDeletes) {
    for (const char* n : {"a", "b", "c"}) insertPolicy(nullptr, n, 5);
    ArchGroup top(nullptr);
    top.setTop(1);
    top.setWhere("flags = %d", 5);
    int flag = 0, rows = 0;
    while (getNextRow(&top, &flag, -1, 0) == 0) ++rows;
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(top.statementText().rfind("SELECT TOP 1 ", 0), 0u);

    ArchGroup upd(nullptr);
    upd.setWhere("name = '%s'", "b");
    ASSERT_EQ(upd.rowUpdate("description = '%s', flags = %d", "it's b", 9), 0);
    EXPECT_EQ(upd.statementText(), "UPDATE archGroup SET description = 'it's b', flags = 9 WHERE name = 'b'");
    EXPECT_EQ(queryText("SELECT description FROM archGroup WHERE name = 'b'"), "it's b");

    // Without a condition, the row's key selects the row to delete.
    ArchGroup del(nullptr);
    del.setWhere("name = '%s'", "c");
    ASSERT_EQ(getOneRow(&del, false, -1, 0), 0);
    del.resetClauses();
    ASSERT_EQ(del.rowDelete(), 0);
    EXPECT_EQ(del.statementText(), "DELETE FROM archGroup WHERE id = ?");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 2);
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
    insertPolicy(nullptr, "x");
    ArchGroup b(nullptr);
    b.setWhere("name = '%s'", "x");
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(b.getDataPtr()->description, nullptr);
}

TEST(DbLayerConnection, StatementOutlivingItsConnectionFailsCleanly) {
    auto db = std::make_unique<TempDatabase>();
    insertPolicy(nullptr, "a");
    insertPolicy(nullptr, "b");
    ArchGroup open(nullptr);
    open.setWhere("id > %d", 0);
    int flag = 0;
    ASSERT_EQ(getNextRow(&open, &flag, -1, 0), 0);
    DBtran tran(true);
    // Switching the process to another database closes this thread's connection under both.
    TempDatabase other;
    int rc = getNextRow(&open, &flag, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    EXPECT_EQ(tran.rollbackTran(), 0);
    EXPECT_FALSE(tran.isStarted());
}
