// One range of user ids through the real host program: `--user` and every USER operand take 1 to
// 2147483647, the ids the library keeps whole on every path. Administrators at the edges of that range and
// beyond it are in the users table, so that a refusal is the range's and not the table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"

namespace {

// Each an administrator with an open console session, 50 + its place here (52 for 5, 53 for 2147483647,
// 56 for 10), so that no run opens one and the answers of two users compare whole. User 8, what 010 once
// read as, is not one.
const char* const kAdministrators[] = {"-1", "0", "5", "2147483647", "2147483648", "4294967295", "10"};

class UserRange : public ExampleWorldTest {
  protected:
    void SetUp() override {
        ExampleWorldTest::SetUp();
        std::string rows;
        int session = 50;
        for (const char* id : kAdministrators)
            rows += std::string("INSERT INTO secUser (id, name) VALUES (") + id + ", 'admin " + id +
                    "');\nINSERT INTO secAdministrator (userId) VALUES (" + id +
                    ");\nINSERT INTO secBrowserSession (id, userId, isOpen) VALUES (" +
                    std::to_string(session++) + ", " + id + ", 1);\n";
        ASSERT_EQ(sql(rows), "");
        ASSERT_EQ(value("SELECT COUNT(*) FROM secAdministrator WHERE userId IN (-1, 0, 5, 2147483647, "
                        "2147483648, 4294967295, 10)"),
                  "7");
    }
    std::string example(const std::string& file) const {
        return shellQuoted((kExampleRequests / file).string());
    }
    // A form that names a user, {id} standing for it and {session} for its session, and what its answer
    // shows an administrator.
    struct Form {
        std::string arguments;
        std::string administratorSees;
    };
    std::vector<Form> forms() const {
        return {{"--user {id} --session {session} --binary onMsgGetArchiveGroups " +
                     example("queries/onMsgGetArchiveGroups.records"),
                 "<StoragePolicySummary count=\"8\">"},
                {"--user {id} --xml-request onMsgGetEncKeyProviders " +
                     example("operations/onMsgGetEncKeyProviders.xml"),
                 "keyProviderName=\"Cloud keys\""},
                {"--user {id} --session {session} --xml-message onMsgGetGlobalPolicyList " +
                     example("queries/onMsgGetGlobalPolicyList.xml"),
                 "storagePolicyName=\"Global storage\""},
                {"--check-permission {id} 226 17 2", "allowed\n"},
                {"--check-change Update {id} 226 17 2", "allowed\n"},
                {"--write-audit {id} 0x5400001D 17 2 0x5500001A Daily", "audit record "}};
    }
};

// Ids beyond the range, though each is an administrator in the users table, and 0, which the library
// reads as nobody: wrong usage, one line naming the range, and the database not touched by a byte.
TEST_F(UserRange, AnIdOutsideOneTo2147483647IsRefusedAndChangesNothing) {
    const std::filesystem::path db = dir.path() / "world.db";
    const std::string before = bytesOf(db);
    for (const char* id : {"-1", "0", "2147483648", "4294967295", "0x80000000"}) {
        for (const Form& form : forms()) {
            const std::string arguments =
                substitute(substitute(form.arguments, "{id}", id), "{session}", "50");
            const ProgramRun r = runArchmgr("--db " + shellQuoted(db.string()) + " " + arguments,
                                            dir.path().string(), Stderr::kApart);
            const std::string operand = arguments.rfind("--user", 0) == 0 ? "--user" : "USER";
            const std::string line =
                "archmgr: " + operand + " takes a number from 1 to 2147483647, not " + id + "\n";
            EXPECT_EQ(r.exitCode, 2) << arguments << "\n" << r.output << r.errors;
            EXPECT_EQ(r.errors.substr(0, line.size()), line) << arguments;
            EXPECT_EQ(r.output, "") << arguments;
            EXPECT_TRUE(bytesOf(db) == before) << arguments << " changed the database";
        }
    }
}

// The largest id is whole on every path: its administrator gets what administrator 5 gets, the 8 storage
// policies of the world among it, and the audit record keeps its id.
TEST_F(UserRange, TheLargestIdIsKeptWholeOnEveryPath) {
    for (const Form& form : forms()) {
        const auto as = [&](const char* id, const char* session) {
            return run(substitute(substitute(form.arguments, "{id}", id), "{session}", session));
        };
        const ProgramRun five = as("5", "52");
        const ProgramRun largest = as("2147483647", "53");
        EXPECT_EQ(largest.exitCode, 0) << form.arguments << "\n" << largest.output;
        EXPECT_NE(largest.output.find(form.administratorSees), std::string::npos) << form.arguments << "\n"
                                                                                  << largest.output;
        if (form.arguments.find("--write-audit") == std::string::npos) {
            EXPECT_EQ(largest.output, five.output) << form.arguments;
            continue;
        }
        const size_t from = form.administratorSees.size();
        const std::string record = largest.output.substr(from, largest.output.find(' ', from) - from);
        EXPECT_EQ(value("SELECT userId FROM EvAuditRecords WHERE id = " + record), "2147483647");
    }
}

// A leading zero is a decimal digit wherever the program reads a number: options, operands, the lines of a
// request list and record lists. 010 is ten (read as octal, it was user 8, who is not in the table; and
// 0226 017 was permission 150 on entity type 15) and 08 is eight (it was no number). Every form, its numbers
// so written, runs in one request list and gets what an administrator gets (administrator 10 is one); the
// options and operands then on command lines of their own.
TEST_F(UserRange, ALeadingZeroIsADecimalDigitWhereverANumberIsRead) {
    const std::string listedDb = "--db " + shellQuoted((dir.path() / "world.db").string()) + " ";
    std::vector<ListedRun> listed;
    for (const Form& form : forms()) {
        std::string arguments = substitute(substitute(form.arguments, "{id}", "010"), "{session}", "056");
        arguments = substitute(substitute(arguments, " 226 17 2", " 0226 017 02"), " 17 2 ", " 017 02 ");
        listed.push_back({listedDb + arguments, dir.path().string()});
    }
    // The query's record list without a handle line, so that the reply carries the handle of --handle;
    // then with one, and a locale, written with leading zeros.
    const std::string query = "field 8 0\nfield 12 0\nfield 16 0\nfield 20 0\n";
    const std::string bare = shellQuoted(dir.writeFile("bare.records", query).string());
    const std::string zeros =
        shellQuoted(dir.writeFile("zeros.records", "handle 010\nlocale 09\n" + query).string());
    const std::string handleOption =
        "--user 010 --session 056 --handle 010 --binary onMsgGetArchiveGroups " + bare;
    listed.push_back({listedDb + handleOption, dir.path().string()});
    listed.push_back(
        {listedDb + "--user 010 --session 056 --binary onMsgGetArchiveGroups " + zeros, dir.path().string()});
    listed.push_back({listedDb + "--check-permission 08 226 17 2", dir.path().string()});

    const std::vector<ProgramRun> r = runArchmgrList(listed, dir.path().string());
    ASSERT_EQ(r.size(), listed.size());
    const std::vector<Form> each = forms();
    for (size_t i = 0; i < each.size(); ++i) {
        EXPECT_EQ(r[i].exitCode, 0) << listed[i].arguments << "\n" << r[i].output << r[i].errors;
        EXPECT_EQ(r[i].errors, "") << listed[i].arguments;
        EXPECT_NE(r[i].output.find(each[i].administratorSees), std::string::npos)
            << listed[i].arguments << "\n"
            << r[i].output;
        if (each[i].arguments.find("--write-audit") == std::string::npos) continue;
        const size_t from = each[i].administratorSees.size();
        const std::string record = r[i].output.substr(from, r[i].output.find(' ', from) - from);
        EXPECT_EQ(sql("SELECT userId, entityType, entityId FROM EvAuditRecords WHERE id = " + record + ";\n"),
                  "userId | entityType | entityId\n10 | 17 | 2\n");
    }
    const size_t extras = each.size();
    const std::pair<size_t, const char*> handles[] = {{extras, "0x000000000000000a"},
                                                      {extras + 1, "0x000900000000000a"}};
    for (const auto& [at, handle] : handles) {
        EXPECT_EQ(r[at].exitCode, 0) << r[at].output << r[at].errors;
        EXPECT_NE(r[at].output.find(std::string(", handle ") + handle + ", "), std::string::npos)
            << r[at].output;
        EXPECT_NE(r[at].output.find("<StoragePolicySummary count=\"8\">"), std::string::npos) << r[at].output;
    }
    EXPECT_EQ(r.back().exitCode, 3) << r.back().errors;
    EXPECT_EQ(r.back().output, "refused: User [#8] does not have permission [226] on entity [17:2].\n");

    // On command lines of their own.
    ProgramRun one = run(handleOption);
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_EQ(one.output, r[extras].output);
    one = run("--check-permission 010 0226 017 02");
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_EQ(one.output, "allowed\n");
}

}  // namespace
