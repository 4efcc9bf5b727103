// What the declared tables do with the rows the system keeps in them: identities, names, long texts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "PolicyRows.h"
#include "TempFolder.h"
#include "TestDb.h"
#include "core/DbSchema.h"
#include "db/DbConnection.h"
#include "db/RowCodec.h"

namespace {

template <class Binding>
void deleteRow(const char* condition, int id) {
    Binding b(nullptr);
    b.setWhere(condition, id);
    EXPECT_EQ(b.rowDelete(), 0);
}

// The name of the policy that a lookup by `name` finds, "" when none.
std::string policyFoundBy(const char* name) {
    ArchGroup b(nullptr);
    b.setIsolationType(4);
    b.setWhere("name = '%s' ", name);
    return getOneRow(&b, false, -1, 0) == 0 ? b.getDataPtr()->name : "";
}

}  // namespace

using Schema = DbTest;

TEST_F(Schema, AnIdOnceGivenIsNeverGivenAgain) {
    const int policy = insertPolicyRow("P");
    const int first = insertCopyRow(policy, "first");
    const int second = insertCopyRow(policy, "second");
    deleteRow<ArchGroupCopy>("id = %d", second);
    const int third = insertCopyRow(policy, "third");
    EXPECT_GT(third, second) << "the deleted copy's rules and links would pass to the new one";
    EXPECT_GT(second, first);

    deleteRow<ArchGroup>("id = %d", policy);
    EXPECT_GT(insertPolicyRow("Q"), policy);
}

TEST_F(Schema, ANewDatabaseHoldsThePolicyOfSubclientsOfNoPolicyAndPoliciesComeAfterIt) {
    EXPECT_EQ(queryText("SELECT group_concat(id || ':' || name || ':' || defaultCopy, ' ') FROM archGroup"),
              "1:No storage policy:0");
    EXPECT_EQ(kHolderPolicyId, 1);
    EXPECT_GT(insertPolicyRow("First of its own"), kHolderPolicyId);
}

// A database made before the holder existed gets it on opening, once; one whose id 1 is taken keeps that
// row, which is the holder from then on.
TEST(SchemaOfAnEarlierDatabase, GetsTheHolderOfSubclientsOfNoPolicyWhenIdOneIsFree) {
    TempFolder folder;
    const std::string path = (folder.path() / "earlier.db").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "CREATE TABLE archGroup (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO archGroup "
                         "(id, name) VALUES (2, 'Daily'), (9, 'Weekly');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    std::string error;
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_EQ(archmgrOpenDatabase(path.c_str(), &error), 0) << error;
        EXPECT_EQ(
            queryText("SELECT group_concat(id || ':' || name, ' ') FROM (SELECT * FROM archGroup ORDER BY "
                      "id)"),
            "1:No storage policy 2:Daily 9:Weekly");
    }
    EXPECT_GT(insertPolicyRow("next"), 9);
    archdb::closeThreadConnection();
}

TEST(SchemaOfAnEarlierDatabase, KeepsItsRowsAndNeverGivesAnIdTwiceFromThenOn) {
    TempFolder folder;
    const std::string path = (folder.path() / "earlier.db").string();
    {
        // The tables as databases made before had them: ids without AUTOINCREMENT, ASCII-only case.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        for (const archdb::TableDecl& t : archmgrTableDecls()) {
            std::string ddl = archdb::tableDdl(t);
            for (auto [from, to] : {std::pair<std::string, std::string>{" AUTOINCREMENT", ""},
                                    {std::string("COLLATE ") + archdb::kNameCollation, "COLLATE NOCASE"}})
                for (size_t at = 0; (at = ddl.find(from, at)) != std::string::npos; at += to.size())
                    ddl.replace(at, from.size(), to);
            ASSERT_EQ(sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << ddl;
        }
        ASSERT_EQ(
            sqlite3_exec(db,
                         "INSERT INTO archGroup (id, name, flags) VALUES (1, 'Daily', 4), (2, 'Ärger', 8), "
                         "(3, 'gone', 0); DELETE FROM archGroup WHERE id = 3;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    std::string error;
    ASSERT_EQ(archmgrOpenDatabase(path.c_str(), &error), 0) << error;
    // Its policy 1 stays as it was: it is taken as the holder of subclients of no policy.
    EXPECT_EQ(queryText("SELECT group_concat(id || ':' || name || ':' || flags, ' ') FROM archGroup"),
              "1:Daily:4 2:Ärger:8");
    EXPECT_EQ(policyFoundBy("ärger"), "Ärger");
    const int next = insertPolicyRow("next");
    deleteRow<ArchGroup>("id = %d", next);
    EXPECT_GT(insertPolicyRow("after"), next);
    // Opened again, nothing is rebuilt and nothing lost.
    ASSERT_EQ(archmgrOpenDatabase(path.c_str(), &error), 0) << error;
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 3);
    archdb::closeThreadConnection();
}

TEST_F(Schema, NamesCompareAsTheManagementDatabaseComparesThem) {
    for (const char* n : {"Daily", "Ärger", "Σίσυφος", "Weekly  "}) insertPolicyRow(n);
    struct Case {
        const char* lookedUp;
        const char* found;
    };
    const Case cases[] = {
        {"Daily", "Daily"},  {"Daily ", "Daily"},    {"DAILY", "Daily"},     {"ärger", "Ärger"},
        {"ÄRGER ", "Ärger"}, {"ΣΊΣΥΦΟΣ", "Σίσυφος"}, {"weekly", "Weekly  "}, {"Dàily", ""},
        {"Arger", ""},       {" Daily", ""},         {"Daily\t", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(policyFoundBy(c.lookedUp), c.found) << c.lookedUp;

    // A clash check of copy names within a policy.
    const int policy = insertPolicyRow("P");
    insertCopyRow(policy, "Primäre Kopie");
    ArchGroupCopy b(nullptr);
    b.setIsolationType(4);
    b.setWhere("archGroupId = %d and name = '%s' ", policy, "PRIMÄRE KOPIE ");
    EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
}

// The SQL a lookup through the binding ran.
template <class Binding, class... Values>
std::string lookupSql(const char* condition, Values... values) {
    Binding b(nullptr);
    b.setWhere(condition, values...);
    getOneRow(&b, false, -1, 0);
    return b.executedSql();
}

// The steps of the statement's query plan, one per line.
std::string queryPlan(const std::string& sql, const std::vector<archdb::DbValue>& values) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    EXPECT_NE(conn, nullptr) << error;
    std::vector<archdb::DbRow> plan;
    if (!conn || archdb::query(*conn, "EXPLAIN QUERY PLAN " + sql, values, plan, error) != 0)
        ADD_FAILURE() << error << " in " << sql;
    std::string steps;
    for (const auto& row : plan) steps += row.back().asText() + "\n";
    return steps;
}

TEST_F(Schema, NameLookupsSearchAnIndex) {
    using archdb::DbValue;
    struct Case {
        const char* index;
        std::string sql;
        std::vector<DbValue> values;
    };
    const Case cases[] = {
        {"ix_archGroup_nameKey", lookupSql<ArchGroup>("name = '%s' ", "x"), {DbValue::text("x")}},
        {"ix_archGroupCopy_archGroupId_nameKey",
         lookupSql<ArchGroupCopy>("archGroupId = %d and name = '%s' ", 1, "x"),
         {DbValue::integer(1), DbValue::text("x")}},
        {"ix_MMLibrary_AliasNameKey", lookupSql<MMLibrary>("AliasName = '%s'", "x"), {DbValue::text("x")}},
        {"ix_App_CloudVendorRegion_RegionNameKey",
         lookupSql<App_CloudVendorRegion>("RegionName = N'%s'", "x"),
         {DbValue::text("x")}},
    };
    for (const Case& c : cases) {
        const std::string steps = queryPlan(c.sql, c.values);
        EXPECT_NE(steps.find(c.index), std::string::npos) << c.sql << "\n" << steps;
    }
}

// The console's lists look up a copy's or a policy's job data, a job and a copy's media once per listed
// row: without an index each lookup reads the whole table, and a list costs the square of its length.
TEST_F(Schema, TheListsLookupsOfJobsAndMediaSearchAnIndex) {
    struct Case {
        const char* index;
        const char* sql;
    };
    const Case cases[] = {
        {"JMJobDatastats_archGrpCopyId", "SELECT 1 FROM JMJobDatastats WHERE archGrpCopyId = 7"},
        {"JMJobDatastats_archGrpId", "SELECT jobId FROM JMJobDatastats WHERE archGrpId = 7"},
        {"JMJobDatastats_jobId", "SELECT status FROM JMJobDatastats WHERE jobId = 7"},
        {"JMBkpStats_jobId", "SELECT zoneraId FROM JMBkpStats WHERE jobId = 7"},
        {"archCopyMedia_copyId", "SELECT mediaId FROM archCopyMedia WHERE copyId = 7"},
    };
    for (const Case& c : cases) {
        const std::string steps = queryPlan(c.sql, {});
        EXPECT_NE(steps.find(c.index), std::string::npos) << c.sql << "\n" << steps;
    }
}

// Rows handed over as the statement reaches them: every row in order, a stop that is no error and leaves
// the statement ready for the next query, and a failing statement's error text.
TEST_F(Schema, RowsAreHandedOverInPlaceAndAStopIsNoError) {
    execSql("DELETE FROM archGroup; INSERT INTO archGroup (id, name) VALUES (3, 'c'), (1, 'a'), (2, NULL)");
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    ASSERT_NE(conn, nullptr) << error;
    const std::string sql = "SELECT id, name FROM archGroup WHERE id >= ? ORDER BY id";
    std::vector<std::string> seen;
    auto collect = [&](size_t stopAfter) {
        seen.clear();
        return archdb::forEachRow(
            *conn, sql, {archdb::DbValue::integer(1)},
            [&](const archdb::RowView& r) {
                seen.push_back(std::to_string(r.integer(0)) +
                               (r.isNull(1) ? "=null" : "=" + std::string(r.text(1))));
                return seen.size() < stopAfter;
            },
            error);
    };
    EXPECT_EQ(collect(99), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1=a", "2=null", "3=c"}));
    EXPECT_EQ(collect(1), 0) << "a stop is not an error";
    EXPECT_EQ(seen, (std::vector<std::string>{"1=a"}));
    // The stopped statement was given back reset: the same text runs again from its first row, and a
    // writer is not held off by a read left open.
    EXPECT_EQ(collect(99), 0);
    EXPECT_EQ(seen.size(), 3u);
    execSql("UPDATE archGroup SET name = 'b' WHERE id = 2");

    error.clear();
    EXPECT_NE(archdb::forEachRow(
                  *conn, "SELECT missingColumn FROM archGroup", {},
                  [](const archdb::RowView&) { return true; }, error),
              0);
    EXPECT_NE(error.find("no such column"), std::string::npos) << error;
}

TEST(RowTexts, ATextLongerThanItsBufferIsCutBeforeTheLastCharacterThatDoesNotFit) {
    struct Row {
        char text[576];
    };
    const archdb::ColumnDesc column{"text", 'u', 576, 0};
    auto repeat = [](const char* s, int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += s;
        return t;
    };
    struct Case {
        const char* what;
        std::string stored;
        std::string kept;
    };
    const Case cases[] = {
        {"euro signs", repeat("\xe2\x82\xac", 200), repeat("\xe2\x82\xac", 191)},
        {"two-byte letters", "x" + repeat("\xc3\xa4", 300), "x" + repeat("\xc3\xa4", 287)},
        {"four-byte characters", "ab" + repeat("\xf0\x9f\x98\x80", 150),
         "ab" + repeat("\xf0\x9f\x98\x80", 143)},
        {"a character ending where the room ends", "ab" + repeat("\xe2\x82\xac", 200),
         "ab" + repeat("\xe2\x82\xac", 191)},
        {"ASCII", repeat("a", 600), repeat("a", 575)},
        {"exactly full", repeat("a", 575), repeat("a", 575)},
        {"bytes that are not UTF-8", repeat("\x82", 600), repeat("\x82", 575)},
    };
    int code = 0;
    std::string error;
    TempDatabase db;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    ASSERT_NE(conn, nullptr) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row fromValue{};
        archdb::fillColumn(column, &fromValue, archdb::DbValue::text(c.stored));
        EXPECT_EQ(std::string(fromValue.text), c.kept);

        Row fromQuery{};
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(conn->acquire("SELECT ?", &stmt, error), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, c.stored.data(), static_cast<int>(c.stored.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        archdb::fillRow(&column, 1, &fromQuery, stmt);
        conn->release(stmt);
        EXPECT_EQ(std::string(fromQuery.text), c.kept);
    }
}
