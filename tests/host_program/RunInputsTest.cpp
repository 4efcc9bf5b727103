// What a run takes in before it opens the database: the files it names, each read within its bound; the
// settings of its environment; the library it loads. One that will not do is refused with one line naming
// it, and the database is neither created nor changed by a byte. A run that would never end is caught by a
// generous timeout, not timed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "ArchmgrRun.h"
#include "EntryPoints.h"
#include "ExampleWorld.h"
#include "LibraryBytes.h"
#include "SparseLibrary.h"
#include "TempFolder.h"
#include "host/files/COdFile.h"
#include "host/log/EvMessageCatalogue.h"
#include "host/log/PelgrithLog.h"
#include "managers/INIFileReader.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBound = 67108864;
// Only a run that hangs comes near it.
const std::string kHangGuard = "timeout -k 5 60";

// The file a function of the running test program was loaded from.
std::string libraryOf(const void* function) {
    Dl_info info{};
    return dladdr(function, &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

class RunInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(copyExampleWorld(world(), why)) << why;
        worldBytes = bytesOf(world());
    }

    fs::path world() const { return dir.path() / "world.db"; }
    fs::path fresh() const { return dir.path() / "fresh.db"; }

    // {world} and {fresh} stand for the two databases, {examples} for the example requests.
    std::string expand(const std::string& arguments) const {
        std::string args = substitute(arguments, "{world}", shellQuoted(world().string()));
        args = substitute(args, "{fresh}", shellQuoted(fresh().string()));
        return substitute(args, "{examples}", kExampleRequests.string());
    }
    // `launcher` stands before the program: settings of its environment, or a command that runs it.
    ProgramRun run(const std::string& arguments, const std::string& launcher = "") {
        return runArchmgr(expand(arguments), dir.path().string(), Stderr::kMerged,
                          launcher + " " + kHangGuard);
    }

    // Neither database was touched: the world is as it was, with nothing beside it, and the new one not made.
    void expectNoDatabaseTouched(const std::string& what) {
        EXPECT_TRUE(bytesOf(world()) == worldBytes) << what << ": the world changed";
        for (const char* beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(world().string() + beside)) << what << ": " << beside;
        EXPECT_FALSE(fs::exists(fresh())) << what << ": the new database was made";
    }

    TempFolder dir;
    std::string worldBytes;
};

struct Refusal {
    std::string name;
    std::string arguments;  // as RunInputs::run takes them, or the settings of the environment
    std::string message;    // the line said, {file} standing for the file named
};

}  // namespace

// A file past its bound, a device and a FIFO that never end: each is read to one byte past the bound, no
// further, and refused, whatever reads it.
TEST_F(RunInputs, AFileIsReadWithinItsBoundAndRefusedPastIt) {
    const fs::path fifo = dir.path() / "endless.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: one byte past the bound, taking no room.
    const fs::path large = dir.path() / "large.xml";
    std::ofstream(large, std::ios::binary).close();
    fs::resize_file(large, kFileBound + 1);
    const std::string list =
        dir.writeFile("endless.list", "--db " + shellQuoted(world().string()) +
                                          " --user 1 --xml-message 0xd000409 /dev/zero\n")
            .string();
    const Refusal cases[] = {
        {"xml-request", "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {file}",
         "archmgr: cannot read {file}: more than 67108864 bytes, the bound of a request file"},
        {"xml-message", "--db {fresh} --user 1 --xml-message 0xd000409 {file}",
         "archmgr: cannot read {file}: more than 67108864 bytes, the bound of a request file"},
        {"binary", "--db {world} --user 1 --binary onMsgGetArchiveGroups {file}",
         "archmgr: cannot read {file}: more than 67108864 bytes, the bound of a record list"},
        {"sql", "--db {fresh} --sql {file}",
         "archmgr: cannot read {file}: more than 67108864 bytes, the bound of an SQL file"},
        {"request-list", "--request-list {file}",
         "archmgr: cannot read the request list {file}: more than 67108864 bytes, the bound of a request "
         "list"},
    };
    for (const Refusal& c : cases)
        for (const std::string& file : {std::string("/dev/zero"), fifo.string(), large.string()}) {
            const std::string what = c.name + " " + file;
            // A writer that never stops until the FIFO's last reader is gone, there before the run starts
            // (a FIFO with no writer reads as empty): a reader of the test's own lets it in, and lets it go
            // once the run is over, whether or not the run opened the FIFO.
            const int held =
                file == fifo.string() ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            FILE* writer =
                held >= 0
                    ? popen((kHangGuard + " sh -c 'exec yes >\"$0\"' " + shellQuoted(file)).c_str(), "r")
                    : nullptr;
            if (writer) {
                pollfd written{held, POLLIN, 0};
                ASSERT_EQ(::poll(&written, 1, 60000), 1) << "the writer did not start";
            }
            const ProgramRun r = run(substitute(c.arguments, "{file}", shellQuoted(file)));
            if (held >= 0) ::close(held);
            if (writer) pclose(writer);
            EXPECT_EQ(r.exitCode, 1) << what << ": " << r.output;
            EXPECT_EQ(r.output, substitute(c.message, "{file}", file) + "\n") << what;
            expectNoDatabaseTouched(what);
        }

    // Inside a request list, the run that names such a file is refused alike.
    const ProgramRun r = run("--request-list " + shellQuoted(list));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string said =
        "archmgr: cannot read /dev/zero: more than 67108864 bytes, the bound of a request file\n";
    EXPECT_EQ(r.output, "request 1 exit 1 stdout 0 stderr " + std::to_string(said.size()) + "\n" + said +
                            "1 run: 1 exited 1\n");
    expectNoDatabaseTouched("a request list");
}

// A FIFO that no program writes to is read as an empty file is, at once: it kept every run waiting for a
// writer. As the database it is refused, as anything but a regular file is (a missing file is still new).
TEST_F(RunInputs, AFifoWithNoWriterIsReadAsEmptyAtOnce) {
    const fs::path fifo = dir.path() / "silent.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path empty = dir.writeFile("empty", "");
    const Refusal cases[] = {
        {"xml-request", "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {file}",
         "archmgr: {file} is not well-formed XML, so it is not sent: "},
        {"xml-message", "--db {fresh} --user 1 --xml-message 0xd000409 {file}",
         "archmgr: there is no user 1 in {fresh}, a new database: no request comes from it\n"},
        {"binary", "--db {fresh} --user 1 --binary onMsgGetArchiveGroups {file}",
         "archmgr: there is no user 1 in {fresh}, a new database: no request comes from it\n"},
        {"sql", "--db {world} --sql {file}", ""},
        {"request-list", "--request-list {file}", "0 runs\n"},
    };
    for (const Refusal& c : cases) {
        const ProgramRun asEmpty = run(substitute(c.arguments, "{file}", shellQuoted(empty.string())));
        const ProgramRun r = run(substitute(c.arguments, "{file}", shellQuoted(fifo.string())));
        EXPECT_EQ(r.exitCode, asEmpty.exitCode) << c.name << ": " << r.output;
        EXPECT_EQ(r.output, substitute(asEmpty.output, empty.string(), fifo.string())) << c.name;
        const std::string said =
            substitute(substitute(c.message, "{file}", fifo.string()), "{fresh}", fresh().string());
        EXPECT_EQ(r.output.substr(0, said.size()), said) << c.name;
        expectNoDatabaseTouched(c.name);
    }

    for (const std::string& database : {fifo.string(), dir.path().string()}) {
        const ProgramRun r = run("--db " + shellQuoted(database) + " --list-tables");
        EXPECT_EQ(r.exitCode, 1) << database << ": " << r.output;
        EXPECT_EQ(r.output, "archmgr: cannot open database " + database + ": not a regular file\n");
    }
    expectNoDatabaseTouched("a FIFO as the database");
}

// The bound is the most a file may hold: a file of exactly that many bytes is read whole and run.
TEST_F(RunInputs, AFileOfExactlyItsBoundIsRead) {
    std::string statements = "SELECT 7 AS seven;";
    statements.resize(kFileBound, ' ');
    const std::string file = dir.writeFile("bound.sql", statements).string();
    ProgramRun r = run("--db {world} --sql " + shellQuoted(file));
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 500);
    EXPECT_EQ(r.output, "seven\n7\n");

    std::ofstream(file, std::ios::binary | std::ios::app) << ' ';
    r = run("--db {world} --sql " + shellQuoted(file));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output,
              "archmgr: cannot read " + file + ": more than 67108864 bytes, the bound of an SQL file\n");
}

// What the program sends is the request with its user written into the header, which makes it longer: a
// file of exactly the bound is read, and then not sent, said at once, since the library would refuse it,
// but only after reading all of it, at many times its size.
TEST_F(RunInputs, ARequestOfTheBoundIsNotSentOnceItsUserMakesItLonger) {
    // Blanks in the root element: of all padding, the parser's quickest.
    const std::string end = "</CreateStoragePolicyReq>";
    std::string request = "<CreateStoragePolicyReq><header/>";
    request.resize(kFileBound - end.size(), ' ');
    request += end;
    const std::string file = dir.writeFile("bound.xml", request).string();
    request.clear();
    const std::string written = "<header><user userId=\"1\" userName=\"admin\"/></header>";
    const ProgramRun r =
        run("--db {world} --user 1 --xml-request onMsgCreateArchiveGroup " + shellQuoted(file));
    EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 500);
    EXPECT_EQ(r.output, "archmgr: " + file + " has " +
                            std::to_string(kFileBound - std::string("<header/>").size() + written.size()) +
                            " bytes once the user is written into its header, more than the 67108864 bytes a "
                            "request may have, so it is not sent\n");
    expectNoDatabaseTouched("a request of the bound");
}

// A name in a message is printed with its control characters escaped: a line feed in it split the line,
// and a terminal escape recoloured what followed. Each message that names a file or folder is made to
// name one whose name holds both, and says it on one line; nothing is created or changed.
TEST_F(RunInputs, ANameIsPrintedWithItsControlCharactersEscaped) {
    const std::string odd = "odd\nname\x1b[31m";
    const std::string shown = "odd\\nname\\x1b[31m";
    const std::string folder = dir.path().string() + "/";
    const fs::path oddWorld = folder + odd + ".db";
    fs::copy_file(world(), oddWorld);
    dir.writeFile(odd + ".xml", "<CreateStoragePolicyReq>");
    dir.writeFile(odd + ".records", "bogus 1\n");
    dir.writeFile(odd + ".list", "--db 'x\n");
    const std::string request = "{examples}/policies/onMsgCreateArchiveGroup.xml";
    struct Case {
        std::string arguments;  // {odd} stands for the folder and the odd name
        int exitCode;
        std::string message;  // {shown} stands for the folder and the name as printed
    };
    const Case cases[] = {
        {"--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {odd}.missing", 1,
         "archmgr: cannot read {shown}.missing: No such file or directory"},
        {"--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {odd}.xml", 1,
         "archmgr: {shown}.xml is not well-formed XML, so it is not sent: "},
        {"--db {world} --user 1 --binary onMsgGetArchiveGroups {odd}.records", 1,
         "archmgr: {shown}.records: line 1: unknown item 'bogus'"},
        {"--db {world} --user 1 --binary onMsgGUIDataArchiveGroup {odd}.records", 1,
         "archmgr: {shown}.records, message 1: line 1: unknown item 'bogus'"},
        {"--request-list {odd}.missing", 1,
         "archmgr: cannot read the request list {shown}.missing: No such file or directory"},
        {"--request-list {odd}.list", 1, "archmgr: {shown}.list line 1: a quote is left open"},
        {"--db {odd}.new --user 1 --xml-request onMsgCreateArchiveGroup " + request, 2,
         "archmgr: there is no user 1 in {shown}.new, a new database: no request comes from it"},
        {"--db {odd}.db --user 4 --xml-request onMsgCreateArchiveGroup " + request, 2,
         "archmgr: there is no user 4 in {shown}.db: no request comes from it"},
        {"--db {odd}/x.db --list-tables", 1, "archmgr: cannot open database {shown}/x.db: "},
        {"--db {fresh} --lib {odd}.so --list-tables", 1,
         "archmgr: cannot load {shown}.so: No such file or directory"},
    };
    const std::string oddBytes = bytesOf(oddWorld);
    for (const Case& c : cases) {
        const ProgramRun r = run(substitute(c.arguments, "{odd}", shellQuoted(folder + odd)));
        const std::string message = substitute(c.message, "{shown}", folder + shown);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << ": " << r.output;
        if (message.back() == ' ')  // the rest is the reason the parser or the database gives
            EXPECT_EQ(r.output.substr(0, message.size()), message) << c.arguments;
        else
            EXPECT_EQ(r.output, message + "\n") << c.arguments;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.arguments << ": " << r.output;
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.arguments;
        expectNoDatabaseTouched(c.arguments);
        EXPECT_TRUE(bytesOf(oddWorld) == oddBytes) << c.arguments;
        for (const char* beside : {".new", ".db-wal", ".db-shm", ".db-journal"})
            EXPECT_FALSE(fs::exists(folder + odd + beside)) << c.arguments << ": " << beside;
    }
}

// A setting that does not read is said, naming it and what it takes, and the run is refused as wrong usage
// (one line, no usage), before anything is opened; never replaced by its default unsaid.
TEST_F(RunInputs, ASettingThatDoesNotReadRefusesTheRun) {
    const std::string key(64, 'a');
    const Refusal cases[] = {
        {"level not a number", "ARCHMGR_LOG_LEVEL=abc",
         "archmgr: ARCHMGR_LOG_LEVEL takes a number from 0 to 7, not abc"},
        {"level above 7", "ARCHMGR_LOG_LEVEL=8",
         "archmgr: ARCHMGR_LOG_LEVEL takes a number from 0 to 7, not 8"},
        {"negative level", "ARCHMGR_LOG_LEVEL=-1",
         "archmgr: ARCHMGR_LOG_LEVEL takes a number from 0 to 7, not -1"},
        {"negative wait", "ARCHMGR_DB_BUSY_TIMEOUT_MS=-5",
         "archmgr: ARCHMGR_DB_BUSY_TIMEOUT_MS takes a number from 0 to 3600000, not -5"},
        {"wait past an hour", "ARCHMGR_DB_BUSY_TIMEOUT_MS=3600001",
         "archmgr: ARCHMGR_DB_BUSY_TIMEOUT_MS takes a number from 0 to 3600000, not 3600001"},
        {"wait with a unit", "ARCHMGR_DB_BUSY_TIMEOUT_MS=500ms",
         "archmgr: ARCHMGR_DB_BUSY_TIMEOUT_MS takes a number from 0 to 3600000, not 500ms"},
        {"unknown sync word", "ARCHMGR_DB_SYNCHRONOUS=fast",
         "archmgr: ARCHMGR_DB_SYNCHRONOUS takes normal or full, not fast"},
        // A key is a secret: what it is not is not repeated.
        {"short key", "ARCHMGR_PASSWORD_KEY=0123456789abcdef",
         "archmgr: ARCHMGR_PASSWORD_KEY takes 64 hex digits"},
        {"key not hex", "ARCHMGR_PASSWORD_KEY=" + std::string(63, 'a').append("g"),
         "archmgr: ARCHMGR_PASSWORD_KEY takes 64 hex digits"},
    };
    for (const Refusal& c : cases)
        for (const char* arguments : {"--db {fresh} --list-tables",
                                      "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup "
                                      "{examples}/policies/onMsgCreateArchiveGroup.xml"}) {
            const ProgramRun r = run(arguments, c.arguments);
            EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.output;
            EXPECT_EQ(r.output, c.message + "\n") << c.name;
            expectNoDatabaseTouched(c.name);
        }

    // Inside a request list alike.
    const std::vector<ProgramRun> listed =
        runArchmgrList({{"ARCHMGR_LOG_LEVEL=abc --db " + shellQuoted(fresh().string()) + " --list-tables",
                         dir.path().string()}},
                       dir.path().string());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].exitCode, 2) << listed[0].errors;
    EXPECT_EQ(listed[0].errors, "archmgr: ARCHMGR_LOG_LEVEL takes a number from 0 to 7, not abc\n");
    expectNoDatabaseTouched("a request list");

    // Every value within what a setting takes runs, and an empty one is the default.
    for (const std::string& settings :
         {"ARCHMGR_LOG_LEVEL=0 ARCHMGR_DB_BUSY_TIMEOUT_MS=3600000 ARCHMGR_DB_SYNCHRONOUS=NORMAL "
          "ARCHMGR_PASSWORD_KEY=" +
              key,
          std::string("ARCHMGR_LOG_LEVEL=7 ARCHMGR_DB_BUSY_TIMEOUT_MS=0 ARCHMGR_DB_SYNCHRONOUS=full"),
          std::string("ARCHMGR_LOG_LEVEL= ARCHMGR_DB_BUSY_TIMEOUT_MS= ARCHMGR_DB_SYNCHRONOUS= "
                      "ARCHMGR_PASSWORD_KEY=")}) {
        const ProgramRun r = run("--db {world} --list-tables", settings);
        EXPECT_EQ(r.exitCode, 0) << settings << ": " << r.output;
        EXPECT_NE(r.output.find("\narchGroup\n"), std::string::npos) << settings << ": " << r.output;
    }
}

// A file that the platform opens by a name from a setting, or from the current folder, is a regular file or
// none: a FIFO kept every run that logs, or that needs a catalogue text, waiting in its open for ever. One
// that is there and is a FIFO, a device or a folder refuses the run with one line naming the setting and the
// file, as a setting that does not read does, before anything is written: no log, no database.
TEST_F(RunInputs, AFileASettingNamesThatIsNoRegularFileRefusesTheRun) {
    const fs::path fifo = dir.path() / "silent.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A log folder whose service log is each of the three.
    const fs::path fifoLog = dir.path() / "fifo-log", folderLog = dir.path() / "folder-log",
                   deviceLog = dir.path() / "device-log";
    for (const fs::path& folder : {fifoLog, folderLog, deviceLog}) fs::create_directories(folder);
    ASSERT_EQ(mkfifo((fifoLog / "Pelgrith.log").c_str(), 0600), 0);
    fs::create_directories(folderLog / "Pelgrith.log");
    fs::create_symlink("/dev/null", deviceLog / "Pelgrith.log");
    const std::string notRegularLog =
        "archmgr: the service log {log}/Pelgrith.log is not a regular file (in ARCHMGR_LOG_DIR)";
    const auto named = [](const std::string& setting, const fs::path& file, const char* what) {
        return std::tuple{setting + " " + what, setting + "=" + shellQuoted(file.string()),
                          "archmgr: " + setting + " names " + file.string() + ", which is not a " +
                              (setting == "ARCHMGR_LOG_DIR" ? "folder" : "regular file")};
    };
    const auto logIn = [&](const fs::path& folder, const char* what) {
        return std::tuple{std::string("service log ") + what,
                          "ARCHMGR_LOG_DIR=" + shellQuoted(folder.string()),
                          substitute(notRegularLog, "{log}", folder.string())};
    };
    const std::tuple<std::string, std::string, std::string> cases[] = {
        logIn(fifoLog, "a FIFO"),
        logIn(folderLog, "a folder"),
        logIn(deviceLog, "a device"),
        // Without the setting, the service log is the current folder's.
        {"service log a FIFO in the current folder",
         "env -u ARCHMGR_LOG_DIR sh -c 'cd \"$0\" && exec \"$@\"' " + shellQuoted(fifoLog.string()),
         "archmgr: the service log ./Pelgrith.log is not a regular file (in the current folder, as "
         "ARCHMGR_LOG_DIR is not set)"},
        named("ARCHMGR_LOG_DIR", fifo, "a FIFO"),
        named("ARCHMGR_CATALOGUE", fifo, "a FIFO"),
        named("ARCHMGR_CATALOGUE", folderLog, "a folder"),
        named("ARCHMGR_CATALOGUE", "/dev/zero", "a device"),
        named("AWS_SHARED_CREDENTIALS_FILE", fifo, "a FIFO"),
    };
    for (const auto& [name, settings, message] : cases)
        for (const char* arguments : {"--db {fresh} --list-tables",
                                      "--db {world} --user 1 --xml-request onMsgCreateArchiveGroupCopy "
                                      "{examples}/copies/onMsgCreateArchiveGroupCopy.xml"}) {
            const ProgramRun r = run(arguments, settings);
            EXPECT_EQ(r.exitCode, 2) << name << ", " << arguments << ": " << r.output;
            EXPECT_EQ(r.output, message + "\n") << name << ", " << arguments;
            expectNoDatabaseTouched(name);
            EXPECT_FALSE(fs::exists(dir.path() / "Pelgrith.log")) << name << ": the run logged";
        }
    EXPECT_TRUE(fs::is_empty(folderLog / "Pelgrith.log"));

    // A regular catalogue and log, and a log folder yet to be made, run.
    const ProgramRun r = run("--db {world} --list-tables",
                             "ARCHMGR_CATALOGUE=" + shellQuoted(dir.writeFile("own.cat", "").string()) +
                                 " ARCHMGR_LOG_DIR=" + shellQuoted((dir.path() / "new-log").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A name that was a regular file when the run began may be a FIFO by the time the platform opens it: the
// open does not wait for it either, and the file is not used. Each open is made in a child of the test
// that a timer ends, should it wait.
TEST_F(RunInputs, ThePlatformOpensAFileByNameWithoutWaiting) {
    const fs::path fifo = dir.path() / "swapped.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The service log is a name in its folder.
    const fs::path logFolder = dir.path() / "log";
    fs::create_directories(logFolder);
    ASSERT_EQ(mkfifo((logFolder / "Pelgrith.log").c_str(), 0600), 0);
    const std::vector<fs::path> otherFiles = {fifo, "/dev/zero", dir.path()};
    struct Open {
        const char* name;
        std::vector<fs::path> files;
        bool (*refuses)(const std::string& file);  // true when the file is not used
    };
    const Open opens[] = {
        {"the service log",
         {logFolder},
         [](const std::string& folder) {
             ::setenv("ARCHMGR_LOG_DIR", folder.c_str(), 1);
             PelgrithLog::write(EvLogSeverity::Error, 0, 0, "test", "a line");
             return true;
         }},
        {"the catalogue", otherFiles,
         [](const std::string& file) { return !EvMessageCatalogue::load(file).loaded(); }},
        {"a settings file", otherFiles,
         [](const std::string& file) { return !INIFileReader().setINIFileName(file); }},
        {"an export file", otherFiles,
         [](const std::string& file) {
             COdFile out;
             return out.Open(file, O_WRONLY | O_CREAT | O_TRUNC, 0640).IsError();
         }},
    };
    for (const Open& open : opens)
        for (const fs::path& file : open.files) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::alarm(60);
                _exit(open.refuses(file.string()) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status)) << open.name << " " << file << ": it waited";
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0)
                << open.name << " " << file << ": used";
        }
}

// A library that is not the archive manager's is refused before any of it runs, alone and inside a
// request list: another build's platform library died at exit (status 139) once loaded beside this one.
TEST_F(RunInputs, ALibraryWithoutTheEntryPointsIsRefusedBeforeItRuns) {
    const fs::path otherBuild = dir.path() / "other-build";
    fs::create_directories(otherBuild);
    const std::string platform = libraryOf(reinterpret_cast<const void*>(&PelgrithLog::configuredLevel));
    const std::string sqlite = libraryOf(reinterpret_cast<const void*>(&sqlite3_libversion));
    ASSERT_FALSE(platform.empty());
    ASSERT_FALSE(sqlite.empty());
    fs::copy_file(platform, otherBuild / "libarchplatform.so");
    const std::string copy = shellQuoted((otherBuild / "libarchplatform.so").string());
    const std::string request =
        " --user 1 --xml-request onMsgCreateArchiveGroup "
        "{examples}/policies/onMsgCreateArchiveGroup.xml";
    struct Case {
        std::string arguments;
        std::string launcher;  // a name without a slash is a file of the folder the program runs in
    };
    const Case cases[] = {
        {"--db {fresh} --lib " + copy + " --list-tables", ""},
        {"--db {world} --lib " + copy + request, ""},
        {"--db {world} --lib " + shellQuoted(sqlite) + " --sql {examples}/setup.sql", ""},
        {"--db {fresh} --lib libarchplatform.so --settings", "env -C " + shellQuoted(otherBuild.string())},
    };
    const std::string said = "archmgr: the library has no entry point archmgr_open_database\n";
    std::vector<ListedRun> listed;
    for (const Case& c : cases) {
        const ProgramRun r = run(c.arguments, c.launcher);
        EXPECT_EQ(r.exitCode, 1) << c.arguments << ": " << r.output;
        EXPECT_EQ(r.output, said) << c.arguments;
        expectNoDatabaseTouched(c.arguments);
        if (c.launcher.empty()) listed.push_back({expand(c.arguments), dir.path().string()});
    }

    const std::vector<ProgramRun> r = runArchmgrList(listed, dir.path().string());
    ASSERT_EQ(r.size(), listed.size());
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].exitCode, 1) << listed[i].arguments << ": " << r[i].errors;
        EXPECT_EQ(r[i].errors, said) << listed[i].arguments;
    }
    expectNoDatabaseTouched("a request list");
}

// An entry point whose version, read from the file's header, lies where the loader reads nothing it needs
// (the section table's offset and the three counts after the program header count): "" when none does.
static std::string hiddenByTheHeader(const LibraryBytes& library) {
    const auto free = [](uint64_t offset) {
        return (offset >= offsetof(elf::FileHeader, e_shoff) &&
                offset < offsetof(elf::FileHeader, e_flags)) ||
               offset >= offsetof(elf::FileHeader, e_shentsize);
    };
    for (const char* name : kEntryPoints)
        if (const uint64_t at = library.symbolIndex(name) * sizeof(elf::Half);
            at + sizeof(elf::Half) <= sizeof(elf::FileHeader) && free(at))
            return name;
    return "";
}

// A library is read as the loader will read it, through its program headers. A broken section table, which
// the loader does not read, leaves a file without the entry points refused as that; a file whose dynamic
// symbols do not read so (a file that shrinks while it is read among them, tables of a sparse file whose
// chains never end), that is no library of this machine, or that is no regular file (a FIFO would never
// answer) gets a line of its own. An entry point the loader finds and whose address it does not give (an
// absolute symbol of value 0, a hidden symbol ahead of it) is missing. Nothing of any of them runs: the
// marker library's initializer leaves no file, and what is no regular file is not even opened.
TEST_F(RunInputs, NothingOfARefusedLibraryRuns) {
    const uint64_t size = LibraryBytes(kMarkerLibrary).size();
    const std::string missing = "archmgr: the library has no entry point archmgr_open_database";
    const std::string unreadable = "archmgr: cannot load {lib}: its dynamic symbols cannot be read";
    const std::string notRegular = "archmgr: cannot load {lib}: not a regular file";
    struct Case {
        std::string name;
        LibraryBreakage breakage;
        std::string said;  // {lib} standing for the file
        fs::path library = kMarkerLibrary;
    };
    const Case copies[] = {
        {"as built", [](LibraryBytes&) {}, missing},
        {"no section table",
         changeHeader([](elf::FileHeader& h) { h.e_shoff = h.e_shnum = h.e_shstrndx = 0; }), missing},
        {"section entry size wrong", changeHeader([](elf::FileHeader& h) { h.e_shentsize += 8; }), missing},
        {"section table past the end", changeHeader([size](elf::FileHeader& h) { h.e_shoff = size; }),
         missing},
        {"symbol section past the end",
         changeSection(".dynsym", [size](elf::SectionHeader& s) { s.sh_offset = size; }), missing},
        {"symbol section of 512 MiB",
         changeSection(".dynsym", [](elf::SectionHeader& s) { s.sh_size = 512 << 20; }), missing},
        {"symbol entry size wrong", changeSection(".dynsym", [](elf::SectionHeader& s) { s.sh_entsize = 1; }),
         missing},
        {"symbols linked to no section",
         changeSection(".dynsym", [](elf::SectionHeader& s) { s.sh_link = 0xffff; }), missing},
        {"names past the end",
         changeSection(".dynstr", [size](elf::SectionHeader& s) { s.sh_offset = size; }), missing},
        {"no dynamic section",
         changeProgramHeader(PT_DYNAMIC, [](elf::ProgramHeader& p) { p.p_type = PT_NULL; }), unreadable},
        {"program headers past the end", changeHeader([size](elf::FileHeader& h) { h.e_phoff = size; }),
         unreadable},
        {"program header size wrong", changeHeader([](elf::FileHeader& h) { h.e_phentsize += 8; }),
         unreadable},
        {"symbol table outside the segments",
         changeDynamicEntry(DT_SYMTAB, [](elf::DynamicEntry& d) { d.d_un.d_ptr = uint64_t{1} << 40; }),
         unreadable},
        {"no hash table",
         changeDynamicEntry(DT_GNU_HASH, [](elf::DynamicEntry& d) { d.d_tag = DT_CHECKSUM; }), unreadable},
        // As a file that shrinks while it is read: its headers name tables past its end.
        {"cut short", [](LibraryBytes& l) { l.bytes().resize(l.section(".dynamic").sh_offset); }, unreadable},
        {"another machine", changeHeader([](elf::FileHeader& h) {
             h.e_machine = h.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
         }),
         "archmgr: cannot load {lib}: not a shared library of this machine"},
        // A copy with every entry point, found by the loader, but of no address to call.
        {"entry points absolute, of value 0",
         [](LibraryBytes& l) {
             for (const char* name : kEntryPoints)
                 changeSymbol(name, [](elf::Symbol& s) { s.st_shndx = SHN_ABS, s.st_value = 0; })(l);
         },
         missing, kMarkerLibraryEntries},
        {"an undefined hidden symbol ahead of an entry point",
         symbolAhead("archmgr_open_database",
                     [](elf::Symbol& s) {
                         s.st_shndx = SHN_UNDEF;
                         s.st_other = STV_HIDDEN;
                     }),
         missing, kMarkerLibraryEntries},
    };
    // Tables at address 0, which the loader reads from the file's header: the versions, of which the half
    // of the header at an entry point's index is made a hidden version (in the section table's offset, which
    // the loader does not read); and a GNU hash table beside the older one, the loader's choice.
    const std::string hidden = hiddenByTheHeader(LibraryBytes(kMarkerLibraryEntries));
    ASSERT_NE(hidden, "") << "no entry point's version lies in the header where it can be changed";
    const Case tablesAtZero[] = {
        {"versions at 0",
         [&hidden](LibraryBytes& l) {
             changeDynamicEntry(DT_VERSYM, [](elf::DynamicEntry& d) { d.d_un.d_ptr = 0; })(l);
             l.put<elf::Half>(l.symbolIndex(hidden) * sizeof(elf::Half), 0x8002);
         },
         "archmgr: the library has no entry point " + hidden, kMarkerLibraryEntries},
        {"a GNU hash table at 0 beside the older one",
         changeDynamicEntry(DT_SONAME,
                            [](elf::DynamicEntry& d) {
                                d = {DT_GNU_HASH, {0}};
                            }),
         unreadable, kMarkerLibraryEntries},
    };
    struct Row {
        std::string name;
        fs::path file;
        std::string said;
    };
    std::vector<Row> rows;
    std::vector<Case> cases(std::begin(copies), std::end(copies));
    cases.insert(cases.end(), std::begin(tablesAtZero), std::end(tablesAtZero));
    for (const Case& c : cases) {
        LibraryBytes bytes(c.library);
        c.breakage(bytes);
        rows.push_back({c.name, dir.path() / (c.name + ".so"), c.said});
        bytes.writeTo(rows.back().file);
    }
    using sparse_library::Chain;
    for (const auto& [name, library, fileSize, chain, said] :
         {std::tuple{"chains going round in 512 MiB", kMarkerLibrarySysv, uint64_t{512} << 20,
                     Chain::kLooping, unreadable},
          {"a chain of zeros in 4 GiB", kMarkerLibrary, uint64_t{4} << 30, Chain::kZeros, unreadable},
          {"a chain of zeros to the end of 4 GiB", kMarkerLibrary, uint64_t{4} << 30, Chain::kZerosToTheEnd,
           missing}}) {
        rows.push_back({name, dir.path() / (std::string(name) + ".so"), said});
        ASSERT_EQ(sparse_library::write(library, rows.back().file, fileSize, chain), "") << name;
    }
    rows.push_back({"a FIFO", dir.path() / "library.fifo", notRegular});
    ASSERT_EQ(mkfifo(rows.back().file.c_str(), 0600), 0);
    // Opening it is seen: a FIFO opened without waiting does not wait for a writer.
    const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    ASSERT_GE(inotify_add_watch(opens, rows.back().file.c_str(), IN_OPEN), 0);
    rows.push_back({"a device", "/dev/null", notRegular});
    rows.push_back({"a folder", dir.path(), notRegular});

    std::vector<ListedRun> listed;
    for (const Row& row : rows)
        listed.push_back(
            {"MARKER_FILE=" + shellQuoted((dir.path() / (row.name + ".ran")).string()) +
                 expand(" --db {fresh} --lib " + shellQuoted(row.file.string()) + " --list-tables"),
             dir.path().string()});
    const std::vector<ProgramRun> r = runArchmgrList(listed, dir.path().string(), kHangGuard);
    ASSERT_EQ(r.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(r[i].exitCode, 1) << rows[i].name << ": " << r[i].errors;
        EXPECT_EQ(r[i].output + r[i].errors, substitute(rows[i].said, "{lib}", rows[i].file.string()) + "\n")
            << rows[i].name;
        EXPECT_FALSE(fs::exists(dir.path() / (rows[i].name + ".ran"))) << rows[i].name << ": its code ran";
    }
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    EXPECT_LT(::read(opens, event, sizeof event), 0) << "the FIFO was opened";
    ::close(opens);
    expectNoDatabaseTouched("a refused library");

    // The copy with every entry point, as built, is loaded, and its code runs: what its broken copies do not.
    const fs::path ran = dir.path() / "entries.ran";
    const ProgramRun loaded =
        run("--db {fresh} --lib " + shellQuoted(kMarkerLibraryEntries.string()) + " --list-tables",
            "MARKER_FILE=" + shellQuoted(ran.string()));
    EXPECT_EQ(loaded.exitCode, 1) << loaded.output;
    EXPECT_EQ(loaded.output,
              "archmgr: cannot open database " + fresh().string() + ": this library opens no database\n");
    EXPECT_TRUE(fs::exists(ran));
}

// The message catalogue the library reads is read within its bound too: a catalogue past it leaves the run
// answering with message ids, and says why in the service log.
TEST_F(RunInputs, ACataloguePastItsBoundIsNotReadOn) {
    const fs::path catalogue = dir.path() / "large.cat";
    std::ofstream(catalogue, std::ios::binary).close();
    fs::resize_file(catalogue, (16 << 20) + 1);
    std::string request = bytesOf(kExampleRequests / "policies/onMsgUpdateArchiveGroup.xml");
    const size_t at = request.find("maxStreams=\"60\"");
    ASSERT_NE(at, std::string::npos);
    request.replace(at, 15, "maxStreams=\"4294967297\"");
    const std::string file = dir.writeFile("out-of-range.xml", request).string();
    const ProgramRun r =
        run("--db {world} --user 1 --xml-request onMsgUpdateArchiveGroup " + shellQuoted(file),
            "ARCHMGR_CATALOGUE=" + shellQuoted(catalogue.string()));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("errorMessage=\"0x23000c1f [4294967297] [maxStreams]\""), std::string::npos)
        << r.output;
    EXPECT_NE(bytesOf(dir.path() / "Pelgrith.log")
                  .find("Message catalogue [" + catalogue.string() +
                        "] cannot be read or is longer than 16777216 bytes"),
              std::string::npos);
    EXPECT_TRUE(bytesOf(world()) == worldBytes);
}
