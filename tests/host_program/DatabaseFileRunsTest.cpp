// What a run leaves of the database file it names: another program's file is never taken over, a run refused
// for its user writes nothing, and a file the run's user may not write is read without leaving anything that
// blocks a later change.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The files SQLite keeps beside a database while it is open, or after a connection that could not clean up.
void expectNothingBeside(const fs::path& db) {
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(db.string() + beside)) << db << beside;
}

const std::string kCreatePolicy =
    "--user 1 --xml-request onMsgCreateArchiveGroup " +
    shellQuoted((kExampleRequests / "policies" / "onMsgCreateArchiveGroup.xml").string());
const std::string kWriteAudit = "--write-audit 1 0x5400001D 17 2 0x5500001A x";

struct FileCase {
    const char* name;
    const char* making;  // the statements that make the file ("" for an empty file)
    const char* arguments;
    int exitCode;
    const char* message;  // {db} is the file's path
};

class DatabaseFileRefused : public ::testing::TestWithParam<FileCase> {
  protected:
    TempFolder dir;
};

}  // namespace

// A file holding anything of anyone's (a view, a user version) is another program's and left byte for byte,
// whatever the run; a file holding nothing is new, has no users, and a run acting as a user is refused
// before anything is written to it.
TEST_P(DatabaseFileRefused, LeavesTheFileAsItWas) {
    const FileCase& c = GetParam();
    const fs::path db = dir.path() / "file.db";
    std::ofstream(db, std::ios::binary).flush();
    if (*c.making) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, c.making, nullptr, nullptr, nullptr), SQLITE_OK) << c.making;
        sqlite3_close(handle);
    }
    const std::string before = bytesOf(db);

    const ProgramRun r =
        runArchmgr("--db " + shellQuoted(db.string()) + " " + c.arguments, dir.path().string());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    std::string message = c.message;
    message.replace(message.find("{db}"), 4, db.string());
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    EXPECT_TRUE(bytesOf(db) == before) << "the file changed";
    expectNothingBeside(db);
}

namespace {

constexpr char kView[] = "CREATE VIEW v AS SELECT 1";
constexpr char kVersionTablesDropped[] = "PRAGMA user_version = 7; CREATE TABLE t (a); DROP TABLE t";
constexpr char kNothing[] = "CREATE TABLE t (a); DROP TABLE t";
constexpr char kViewRefused[] =
    "archmgr: cannot open database {db}: it is another program's database (it holds no table of the archive "
    "manager's), and is left as it is";
constexpr char kVersionRefused[] =
    "archmgr: cannot open database {db}: it is another program's database (user version 7, and it holds no "
    "table of the archive manager's), and is left as it is";
constexpr char kNoUser[] = "archmgr: there is no user 1 in {db}, a new database: ";

}  // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, DatabaseFileRefused,
    ::testing::Values(
        FileCase{"OnlyAView", kView, "--list-tables", 1, kViewRefused},
        FileCase{"OnlyAViewForARequest", kView, kCreatePolicy.c_str(), 1, kViewRefused},
        FileCase{"UserVersionTablesDropped", kVersionTablesDropped, "--list-tables", 1, kVersionRefused},
        FileCase{"UserVersionTablesDroppedForARequest", kVersionTablesDropped, kCreatePolicy.c_str(), 1,
                 kVersionRefused},
        FileCase{"UserVersionTablesDroppedForAnAudit", kVersionTablesDropped, kWriteAudit.c_str(), 1,
                 kVersionRefused},
        FileCase{"EmptyFileForARequest", "", kCreatePolicy.c_str(), 2, kNoUser},
        FileCase{"NothingInItForARequest", kNothing, kCreatePolicy.c_str(), 2, kNoUser},
        FileCase{"NothingInItForAnAudit", kNothing, kWriteAudit.c_str(), 2, kNoUser},
        FileCase{"NothingInItForAChange", kNothing, "--check-change Delete 1 227 17 2 2", 2, kNoUser}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

namespace {

// The database file as a user who may read it but not write it: the test program's own user with the file
// made read-only, or (run as root) nobody, who owns neither the file nor, unless the case lets it, the
// folder.
struct ReadOnlyCase {
    const char* name;
    fs::perms folder;  // the folder's permissions: whether the user may create files beside the database
};

class ReadOnlyDatabase : public ::testing::TestWithParam<ReadOnlyCase> {
  protected:
    void SetUp() override {
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(folder);
        fs::create_directory(logs);
        std::string why;
        ASSERT_TRUE(copyExampleWorld(db, why)) << why;
        if (geteuid() == 0) {
            user = RunAs{65534, 65534};
            for (const fs::path& path : {folder, logs, db})
                ASSERT_EQ(chown(path.c_str(), user.uid, user.gid), 0) << path;
            // A build in a folder only root may enter is out of that user's reach.
            if (const ProgramRun help = runArchmgrAs(user, "--help", logs.string()); help.exitCode != 0)
                GTEST_SKIP() << "nobody cannot run the program built here: " << help.output;
        }
        fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(folder, GetParam().folder);
    }
    void TearDown() override { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add); }

    ProgramRun run(const std::string& arguments) {
        return runArchmgrAs(user, "--db " + shellQuoted(db.string()) + " " + arguments, logs.string());
    }
    std::string sqlFile(const std::string& name, const std::string& statements) {
        return shellQuoted(dir.writeFile(name, statements).string());
    }

    TempFolder dir;
    RunAs user{getuid(), getgid()};
    const fs::path folder = dir.path() / "data";
    const fs::path logs = dir.path() / "logs";
    const fs::path db = folder / "world.db";
};

constexpr fs::perms kReadAndTraverse = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;

}  // namespace

// Reads work and leave nothing beside the file (SQLite's WAL and shared-memory files, made with the file's
// mode, would block every later change); a change is refused, saying why, and changes nothing. Made writable
// again, the file takes a change.
TEST_P(ReadOnlyDatabase, IsReadAndAChangeIsRefusedSayingSo) {
    const std::string before = bytesOf(db);
    const std::string readOnly = "archmgr: the database " + db.string() +
                                 " is read-only for this user, so the run's change was not made\n";
    const std::string policies =
        sqlFile("policies.sql", "SELECT count(*) AS n FROM archGroup WHERE name = 'Weekly backups';");
    struct Expected {
        std::string arguments;
        int exitCode;
        std::string says;
    };
    for (const Expected& e : std::vector<Expected>{
             {"--list-tables", 0, "\nsecUser\n"},
             {"--sql " + policies, 0, "n\n0\n"},
             {"--check-permission 1 226 17 1", 0, "allowed\n"},
             {kCreatePolicy, 1, readOnly},
             {kWriteAudit, 1, readOnly},
             {"--sql " + sqlFile("insert.sql", "INSERT INTO secUser (id, name) VALUES (9, 'x');"), 1,
              "archmgr: SQL error: attempt to write a readonly database\n"}}) {
        SCOPED_TRACE(e.arguments);
        const ProgramRun r = run(e.arguments);
        EXPECT_EQ(r.exitCode, e.exitCode) << r.output;
        EXPECT_NE(r.output.find(e.says), std::string::npos) << r.output;
        EXPECT_TRUE(bytesOf(db) == before) << "the database changed";
        expectNothingBeside(db);
    }

    fs::permissions(db, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    const ProgramRun change = run(kCreatePolicy);
    EXPECT_EQ(change.exitCode, 0) << change.output;
    EXPECT_EQ(run("--sql " + policies).output, "n\n1\n");
}

INSTANTIATE_TEST_SUITE_P(Host, ReadOnlyDatabase,
                         ::testing::Values(ReadOnlyCase{"FolderTheUserMayWrite",
                                                        kReadAndTraverse | fs::perms::owner_write},
                                           ReadOnlyCase{"FolderTheUserMayOnlyRead", kReadAndTraverse}),
                         [](const auto& info) { return std::string(info.param.name); });
