// archmgr --request-list: many runs for one start of the program, each answered apart, each with its own
// arguments, environment and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchmgrRun.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(RequestList, AnswersEachRunApartWithItsOwnStatusAndEnvironment) {
    TempFolder dir;
    // A folder with a blank and an apostrophe in its name: the quoting of the list's words.
    const fs::path odd = dir.path() / "it's a folder";
    const fs::path second = dir.path() / "second";
    const fs::path third = dir.path() / "third";
    for (const fs::path& folder : {odd, second, third}) fs::create_directories(folder);
    const std::string sql =
        dir.writeFile("rows.sql", "CREATE TABLE t(a); INSERT INTO t VALUES (7); SELECT a FROM t;\n").string();
    const std::string oddDb = shellQuoted((odd / "x.db").string());
    const std::vector<ListedRun> runs = {
        {"--db " + oddDb + " --sql " + shellQuoted(sql), odd.string()},
        {"--db " + oddDb + " --sql " + shellQuoted((dir.path() / "missing.sql").string()), odd.string()},
        {"--db " + shellQuoted((second / "y.db").string()) + " --list-tables", second.string()},
        {"--no-such-option", dir.path().string()},
        {"--db " + oddDb + " --xml-message 0x1 " + shellQuoted(dir.writeFile("m.xml", "<Req/>").string()),
         third.string()},
    };
    const std::vector<ProgramRun> r = runArchmgrList(runs, dir.path().string());
    ASSERT_EQ(r.size(), runs.size());

    EXPECT_EQ(r[0].exitCode, 0) << r[0].errors;
    EXPECT_EQ(r[0].output, "a\n7\n");
    EXPECT_EQ(r[0].errors, "");

    EXPECT_EQ(r[1].exitCode, 1);
    EXPECT_EQ(r[1].output, "");
    EXPECT_NE(r[1].errors, "");

    // A database of its own: nothing of the first run's table.
    EXPECT_EQ(r[2].exitCode, 0) << r[2].errors;
    EXPECT_EQ(r[2].output.find("\nt\n"), std::string::npos) << r[2].output;

    EXPECT_EQ(r[3].exitCode, 2);
    EXPECT_EQ(r[3].errors.rfind("usage: archmgr", 0), 0u) << r[3].errors;

    // Each run's service log goes where its own line says.
    EXPECT_TRUE(fs::exists(third / "Pelgrith.log")) << r[4].errors << r[4].output;
}

TEST(RequestList, PrintsEachAnswerAfterItsHeader) {
    TempFolder dir;
    const std::string list =
        dir.writeFile("requests.list",
                      "# comments and blank lines are no runs\n\n--help\n--db " +
                          shellQuoted((dir.path() / "a.db").string()) + " --sql /no/such/file.sql\n")
            .string();
    const ProgramRun whole = runArchmgr("--request-list " + shellQuoted(list), dir.path().string(), Stderr::kApart);
    ASSERT_EQ(whole.exitCode, 0) << whole.errors;
    const ProgramRun help = runArchmgr("--help", dir.path().string(), Stderr::kApart);
    const std::string first = "request 1 exit 0 stdout " + std::to_string(help.output.size()) + " stderr 0\n";
    ASSERT_EQ(whole.output.rfind(first + help.output, 0), 0u) << whole.output;
    const std::string rest = whole.output.substr(first.size() + help.output.size());
    EXPECT_EQ(rest.rfind("request 2 exit 1 stdout 0 stderr ", 0), 0u) << rest;
}

TEST(RequestList, AListThatCannotBeReadRunsNothing) {
    TempFolder dir;
    const std::string db = shellQuoted((dir.path() / "a.db").string());
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "--request-list " + shellQuoted((dir.path() / "none.list").string()), 1,
         "cannot read the request list"},
        {"open quote",
         "--request-list " +
             shellQuoted(dir.writeFile("open.list", "--db " + db + " --list-tables\n--db 'x\n").string()),
         1, "line 2: a quote is left open"},
        {"two lists", "--request-list a b", 2, "usage: archmgr --request-list FILE"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runArchmgr(c.arguments, dir.path().string(), Stderr::kApart);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.name << ": " << r.errors;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "a.db"));
}
