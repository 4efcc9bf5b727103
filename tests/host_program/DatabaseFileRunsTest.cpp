// What a run leaves of the database file it names: another program's file is never taken over, and a run
// refused for its user writes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
