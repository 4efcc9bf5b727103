// A policy written with rowInsert, read back by the conditions that handlers use.
#include <gtest/gtest.h>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "PolicyRows.h"
#include "TestDb.h"

namespace {

// Writes one policy through rowInsert and returns the id that the insert stores back in the row;
// the statement's column list starts with defaultCopy, name and description.
int insertPolicy(const std::string& name, const char* description) {
    ArchGroup b(nullptr);
    ArchGroup_t row;
    std::snprintf(row.name, sizeof row.name, "%s", name.c_str());
    row.maxStreams = 4;
    // A null description stays null, so the row is written with no description.
    row.description = description ? new char[std::strlen(description) + 1] : nullptr;
    if (description) std::strcpy(row.description, description);
    b.setValues(&row);
    int rc = b.rowInsert(true);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    // rfind with position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(b.statementText().rfind("INSERT INTO archGroup (defaultCopy, name, description, ", 0), 0u)
        << b.statementText();
    return b.getDataPtr()->id;
}

}  // namespace

// The policy table holds only the rows a test writes, numbered from 1: the holder of subclients of no
// policy, which every new database has, is taken out.
class PolicyReadBack : public DbTest {
  protected:
    PolicyReadBack() {
        // Removing the sqlite_sequence entry resets the AUTOINCREMENT counter, so the first row a
        // test writes gets id 1.
        execSql("DELETE FROM archGroup WHERE id = 1; DELETE FROM sqlite_sequence WHERE name = 'archGroup'");
    }
};

TEST_F(PolicyReadBack, ByTheConditionsHandlersUse) {
    const std::string longName(576, 'n');
    const std::string quoted = "Bob's \"daily\" policy";
    // The decoy takes id 1, so the cases below must pick out ids 2 and 3.
    insertPolicy("decoy", nullptr);
    const int longId = insertPolicy(longName, "long one");
    const int quotedId = insertPolicy(quoted, nullptr);
    const int copyId = insertCopyRow(quotedId, "Primary");
    ASSERT_GT(longId, 0);

    struct Case {
        const char* what;
        std::function<void(ArchGroup&)> where;
        std::string sentCondition;
        int expectedId;
        std::string expectedName;
    } cases[] = {
        {"by id", [&](ArchGroup& b) { b.setWhere("id = %d", longId); }, "id = " + std::to_string(longId),
         longId, longName},
        {"by a 576-character name", [&](ArchGroup& b) { b.setWhere("name = '%s' ", longName.c_str()); },
         "name = '" + longName + "' ", longId, longName},
        {"by a name holding quotes", [&](ArchGroup& b) { b.setWhere("name = '%s' ", quoted.c_str()); },
         "name = '" + quoted + "' ", quotedId, quoted},
        {"the policy of a copy",
         [&](ArchGroup& b) {
             // The condition is a subquery that finds the policy through a copy row.
             b.setWhere("id = (SELECT archGroupId FROM archGroupCopy WHERE id = %d)", copyId);
         },
         "id = (SELECT archGroupId FROM archGroupCopy WHERE id = " + std::to_string(copyId) + ")", quotedId,
         quoted},
    };
    for (const Case& c : cases) {
        ArchGroup b(nullptr);
        b.setIsolationType(4);
        c.where(b);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0) << c.what << ": " << b.getErrorStr(-1);
        // The sent statement is the column list, the condition as given and ORDER BY id.
        EXPECT_EQ(b.statementText(), "SELECT " + b.getColumnListText() + " FROM archGroup WHERE " +
                                         c.sentCondition + " ORDER BY id")
            << c.what;
        EXPECT_EQ(b.getDataPtr()->id, c.expectedId) << c.what;
        EXPECT_EQ(b.getDataPtr()->name, c.expectedName) << c.what;
        EXPECT_EQ(b.getDataPtr()->maxStreams, 4) << c.what;
        // Only the long policy was written with a description; the others read back null.
        if (c.expectedId == longId)
            EXPECT_STREQ(b.getDataPtr()->description, "long one") << c.what;
        else
            EXPECT_EQ(b.getDataPtr()->description, nullptr) << c.what;
    }
}

TEST_F(PolicyReadBack, NoMatchIsOneHundred) {
    insertPolicy("only", nullptr);
    ArchGroup b(nullptr);
    b.setWhere("id = (SELECT archGroupId FROM archGroupCopy WHERE id = %d)", 12345);
    // No matching row is reported as 100, not as 0 or as an error.
    EXPECT_EQ(getOneRow(&b, false, -1, 0), 100);
    // A name that differs only by a trailing quote matches nothing.
    b.setWhere("name = '%s' ", "only'");
    EXPECT_EQ(getOneRow(&b, false, -1, 0), 100);
}

TEST_F(PolicyReadBack, OneBindingAcrossStatementsRunsWhatItWasLastGiven) {
    for (const char* n : {"a", "b", "c"}) insertPolicy(n, nullptr);
    ArchGroup b(nullptr);
    b.setIsolationType(4);
    auto name = [&] { return std::string(b.getDataPtr()->name); };

    b.setWhere("id = %d", 2);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(name(), "b");
    b.setWhere("id = %d", 3);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(name(), "c");
    // Each getOneRow ran with the condition last given, and no LIMIT clause is added.
    EXPECT_EQ(b.executedSql().find("LIMIT"), std::string::npos);

    // The update uses the last condition, id = 3, so policy "c" gets 9 streams, and the next read
    // shows it.
    ASSERT_EQ(b.rowUpdate("maxStreams = %d", 9), 0);
    EXPECT_EQ(b.executedSql().rfind("UPDATE", 0), 0u);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(b.executedSql().rfind("SELECT", 0), 0u);
    EXPECT_EQ(b.getDataPtr()->maxStreams, 9);

    int code = 0;
    b.setWhere("id > %d", 0);
    // The count uses the condition set just before it.
    EXPECT_EQ(b.getRowsInTable(&code, true), 3);
    EXPECT_EQ(b.statementText(), "SELECT COUNT(*) FROM archGroup WHERE id > 0");
    // setTop adds TOP 1 after SELECT; sorted by name descending, the one row read is "c".
    b.setTop(1);
    b.setOrderBy("name DESC");
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(name(), "c");
    EXPECT_EQ(b.statementText().rfind("SELECT TOP 1 ", 0), 0u);
    // TOP 1 stays in place, so sorting by name ascending gives "a".
    b.setOrderBy("name");
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(name(), "a");
}

TEST_F(PolicyReadBack, TheSameQueryOpenManyTimesAtOnce) {
    // The fixture cleared the table, so these three policies get ids 1, 2 and 3.
    for (int i = 0; i < 3; ++i) insertPolicy("p" + std::to_string(i), nullptr);
    // Six readers of one query, nested: more than the statements kept per text.
    std::vector<std::unique_ptr<ArchGroup>> readers;
    std::vector<int> flags(6);
    for (int r = 0; r < 6; ++r) {
        readers.push_back(std::make_unique<ArchGroup>(nullptr));
        readers.back()->setWhere("id > %d", 0);
        // Every reader takes its first row before any reader goes on, so all six statements are
        // open at once.
        ASSERT_EQ(getNextRow(readers.back().get(), &flags[r], -1, 0), 0);
    }
    for (auto& reader : readers) {
        std::vector<int> ids{reader->getDataPtr()->id};
        while (getNextRow(reader.get(), nullptr, -1, 0) == 0) ids.push_back(reader->getDataPtr()->id);
        // Each reader still walks the whole result in order, unaffected by the others.
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    }
}
