// archmgr --request-list: many runs for one start of the program, each answered apart, each with its own
// arguments, environment and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(RequestList, AnswersEachRunApartWithItsOwnStatusAndEnvironment) {
    TempFolder dir;
    // A folder with a blank and an apostrophe in its name: the quoting of the list's words.
    const fs::path odd = dir.path() / "it's a folder";
    const fs::path second = dir.path() / "second";
    const fs::path third = dir.path() / "third";
    for (const fs::path& folder : {odd, second, third}) fs::create_directories(folder);
    const std::string sql = dir.writeFile("rows.sql",
                                          "CREATE TABLE t(a); INSERT INTO t VALUES (7); SELECT a FROM t;\n"
                                          "INSERT INTO secUser (id, name) VALUES (5, 'eve');\n")
                                .string();
    const std::string oddDb = shellQuoted((odd / "x.db").string());
    const std::vector<ListedRun> runs = {
        {"--db " + oddDb + " --sql " + shellQuoted(sql), odd.string()},
        {"--db " + oddDb + " --sql " + shellQuoted((dir.path() / "missing.sql").string()), odd.string()},
        {"--db " + shellQuoted((second / "y.db").string()) + " --list-tables", second.string()},
        {"--no-such-option", dir.path().string()},
        {"--db " + oddDb + " --user 5 --xml-message onMsgGetContentIndexingProps " +
             shellQuoted(dir.writeFile("m.xml", "<Req/>").string()),
         third.string()},
        // An option given twice in a line is wrong usage, as on a command line.
        {"--db " + oddDb + " --user 5 --list-tables --user 1", dir.path().string()},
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
    EXPECT_EQ(r[3].errors.rfind("archmgr: unknown option --no-such-option\nusage: archmgr", 0), 0u)
        << r[3].errors;

    // Each run's service log goes where its own line says.
    EXPECT_TRUE(fs::exists(third / "Pelgrith.log")) << r[4].errors << r[4].output;

    EXPECT_EQ(r[5].exitCode, 2);
    EXPECT_EQ(r[5].errors.rfind("archmgr: --user is given twice\nusage: archmgr", 0), 0u) << r[5].errors;
}

TEST(RequestList, PrintsEachAnswerAfterItsHeaderNumberedByItsLine) {
    TempFolder dir;
    const std::string list =
        dir.writeFile("requests.list", "# comments and blank lines are no runs\n\n--help\n--db " +
                                           shellQuoted((dir.path() / "a.db").string()) +
                                           " --sql /no/such/file.sql\n")
            .string();
    const ProgramRun whole =
        runArchmgr("--request-list " + shellQuoted(list), dir.path().string(), Stderr::kApart);
    EXPECT_EQ(whole.exitCode, 1) << whole.errors;
    const ProgramRun help = runArchmgr("--help", dir.path().string(), Stderr::kApart);
    const std::string first = "request 3 exit 0 stdout " + std::to_string(help.output.size()) + " stderr 0\n";
    ASSERT_EQ(whole.output.rfind(first + help.output, 0), 0u) << whole.output;
    const std::string rest = whole.output.substr(first.size() + help.output.size());
    EXPECT_EQ(rest.rfind("request 4 exit 1 stdout 0 stderr ", 0), 0u) << rest;
    const std::string count = "2 runs: 1 exited 0, 1 exited 1\n";
    EXPECT_EQ(rest.substr(rest.size() - std::min(rest.size(), count.size())), count) << rest;
}

// A script that runs a list learns that one of its runs failed, and how many did what.
TEST(RequestList, ExitsWithTheHighestStatusOfItsRunsAndCountsThem) {
    TempFolder dir;
    std::string why;
    ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    const std::string world = "--db " + shellQuoted((dir.path() / "world.db").string());
    const std::string example =
        shellQuoted((kExampleRequests / "policies/onMsgDeleteArchiveGroup.xml").string());
    const std::string wrongRoot = shellQuoted(dir.writeFile("wrong.xml", "<GetEncKeysReq/>").string());
    const std::string log = "ARCHMGR_LOG_DIR=" + shellQuoted(dir.path().string()) + " ";
    const std::string list =
        dir.writeFile("requests.list", log + world + " --user 1 --xml-request onMsgCreateArchiveGroup " +
                                           wrongRoot + "\n" + "# the guest may not delete a policy\n" + log +
                                           world + " --user 3 --xml-request onMsgDeleteArchiveGroup " +
                                           example + "\n" + log + world + " --sql /no/such/file.sql\n" + log +
                                           world + " --check-permission 1 227 17 2\n")
            .string();
    const ProgramRun whole =
        runArchmgr("--request-list " + shellQuoted(list), dir.path().string(), Stderr::kApart);
    EXPECT_EQ(whole.exitCode, 4) << whole.output << whole.errors;
    for (const char* header :
         {"request 1 exit 4 ", "request 3 exit 3 ", "request 4 exit 1 ", "request 5 exit 0 "})
        EXPECT_NE(("\n" + whole.output).find(std::string("\n") + header), std::string::npos) << header;
    const std::string count = "\n4 runs: 1 exited 0, 1 exited 1, 1 exited 3, 1 exited 4\n";
    EXPECT_EQ(whole.output.substr(whole.output.size() - std::min(whole.output.size(), count.size())), count)
        << whole.output;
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
        {"two lists", "--request-list a b", 2,
         "archmgr: --request-list takes one FILE and nothing else\nusage:"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runArchmgr(c.arguments, dir.path().string(), Stderr::kApart);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.name << ": " << r.errors;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "a.db"));
}

// The list loads the library that its runs would load once, before the first run, wherever the program
// finds it: beside the program (a build folder) or in the library folder of an install (bin/../lib). The
// library here is the marker copy that passes for the archive manager's, whose initializer adds a byte to
// its marker file at every load; each run then finds it loaded and opens no database with it.
TEST(RequestList, LoadsTheLibraryOnceBeforeItsRuns) {
    struct Layout {
        const char* name;
        const char* program;     // the program as built for that layout
        fs::path libraryFolder;  // relative to the program's folder
    };
    const Layout layouts[] = {
        {"build folder", ARCHMGR_BUILT_PROGRAM, "."},
        {"install", ARCHMGR_INSTALLED_PROGRAM, ARCHMGR_TEST_LIBDIR_FROM_BINDIR},
    };
    constexpr int kRuns = 3;
    for (const Layout& layout : layouts) {
        TempFolder dir;
        const fs::path bin = dir.path() / "prefix" / "bin";
        const fs::path lib = (bin / layout.libraryFolder).lexically_normal();
        fs::create_directories(bin);
        fs::create_directories(lib);
        // The program is a copy, as it finds its library from where it is; the libraries may be links.
        fs::copy_file(layout.program, bin / "archmgr");
        fs::create_symlink(ARCHMGR_MARKER_LIBRARY_ENTRIES, lib / "libarchmgr.so");
        if (!fs::exists(lib / "libarchplatform.so"))
            fs::create_symlink(ARCHMGR_PLATFORM_LIBRARY, lib / "libarchplatform.so");
        const fs::path db = dir.path() / "world.db";
        std::string list;
        for (int i = 0; i < kRuns; ++i) list += "--db " + shellQuoted(db.string()) + " --list-tables\n";
        const fs::path listFile = dir.writeFile("runs.list", list);
        const fs::path marker = dir.path() / "loads";
        const std::string command = "cd " + shellQuoted(dir.path().string()) +
                                    " && MARKER_FILE=" + shellQuoted(marker.string()) +
                                    " ARCHMGR_LOG_DIR=" + shellQuoted(dir.path().string()) + " " +
                                    shellQuoted((bin / "archmgr").string()) + " --request-list " +
                                    shellQuoted(listFile.string()) + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        pclose(pipe);
        // Each run used the library: the marker's open of the database is what refuses it.
        const std::string said =
            "archmgr: cannot open database " + db.string() + ": this library opens no database\n";
        std::string expected;
        for (int i = 1; i <= kRuns; ++i)
            expected += "request " + std::to_string(i) + " exit 1 stdout 0 stderr " +
                        std::to_string(said.size()) + "\n" + said;
        EXPECT_EQ(output, expected + "3 runs: 3 exited 1\n") << layout.name;
        EXPECT_EQ(bytesOf(marker), "+")
            << layout.name << ": the library was loaded " << bytesOf(marker).size() << " times";
    }
}
