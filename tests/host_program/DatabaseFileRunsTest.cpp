// What a run leaves of the database file it names and of the files beside it: another program's file is never
// taken over, a run refused for its user writes nothing, and a file the run's user may not change (the file
// or its folder) is read without leaving anything that blocks a later change.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The database file and the files SQLite keeps beside it while it is open, or after a connection that could
// not clean up: each one's bytes, or none when it is absent.
constexpr const char* kDatabaseFiles[] = {"", "-wal", "-shm", "-journal"};
using FileBytes = std::vector<std::optional<std::string>>;

FileBytes filesOf(const fs::path& db) {
    FileBytes files;
    for (const char* suffix : kDatabaseFiles) {
        const fs::path file = db.string() + suffix;
        files.push_back(fs::exists(file) ? std::optional(bytesOf(file)) : std::nullopt);
    }
    return files;
}

// Each file as it was, byte for byte; none made.
void expectFilesAsBefore(const fs::path& db, const FileBytes& before) {
    const FileBytes now = filesOf(db);
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(now[i] == before[i]) << db << kDatabaseFiles[i]
                                         << (!before[i] ? " was made"
                                             : !now[i]  ? " was removed"
                                                        : " changed");
}

// A writer that commits `statements` on the file in WAL mode and dies before it closes the file, so that its
// WAL file and the log's shared-memory file stay beside it; as `user` when one is given.
void writerDied(const fs::path& db, const std::string& statements, const RunAs* user = nullptr) {
    const std::string sql = "PRAGMA journal_mode=WAL; " + statements;
    const pid_t child = fork();
    if (child == 0) {
        if (user && (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0))
            _exit(2);
        sqlite3* handle = nullptr;
        _exit(sqlite3_open(db.c_str(), &handle) == SQLITE_OK &&
                      sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                  ? 0
                  : 1);
    }
    int status = -1;
    ASSERT_TRUE(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0)
        << "the writer did not commit: " << statements;
}

const std::string kCreatePolicy =
    "--user 1 --xml-request onMsgCreateArchiveGroup " +
    shellQuoted((kExampleRequests / "policies" / "onMsgCreateArchiveGroup.xml").string());
const std::string kWriteAudit = "--write-audit 1 0x5400001D 17 2 0x5500001A x";

// How the file was made: by a writer that closed it, one that died (its WAL and shared-memory files left),
// one that died and whose shared-memory file went too; or not at all.
enum class Made { kClosed, kWriterDied, kWriterDiedIndexGone, kMissing };

struct FileCase {
    const char* name;
    const char* making;  // the statements that make the file ("" for an empty file)
    const char* arguments;
    int exitCode;
    const char* output;  // all the run says; {db} is the file's path
    Made made = Made::kClosed;
};

class DatabaseFileRefused : public ::testing::TestWithParam<FileCase> {
  protected:
    TempFolder dir;
};

}  // namespace

// A file holding anything of anyone's (a view, a user version; also only in the WAL file of a writer that
// died) is another program's and left byte for byte, with everything beside it, whatever the run; a file
// holding nothing is new, has no users, and a run acting as a user, or testing a user's permission, is
// refused before anything is written to it (a missing file is not made).
TEST_P(DatabaseFileRefused, LeavesTheFileAsItWas) {
    const FileCase& c = GetParam();
    const fs::path db = dir.path() / "file.db";
    if (c.made == Made::kWriterDied || c.made == Made::kWriterDiedIndexGone) {
        ASSERT_NO_FATAL_FAILURE(writerDied(db, c.making));
        if (c.made == Made::kWriterDiedIndexGone) fs::remove(db.string() + "-shm");
    } else if (c.made == Made::kClosed) {
        std::ofstream(db, std::ios::binary).flush();
        if (*c.making) {
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(handle, c.making, nullptr, nullptr, nullptr), SQLITE_OK) << c.making;
            sqlite3_close(handle);
        }
    }
    const FileBytes before = filesOf(db);

    const ProgramRun r =
        runArchmgr("--db " + shellQuoted(db.string()) + " " + c.arguments, dir.path().string());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(r.output, substitute(c.output, "{db}", db.string()));
    expectFilesAsBefore(db, before);
}

namespace {

constexpr char kView[] = "CREATE VIEW v AS SELECT 1";
constexpr char kVersionTablesDropped[] = "PRAGMA user_version = 7; CREATE TABLE t (a); DROP TABLE t";
constexpr char kNothing[] = "CREATE TABLE t (a); DROP TABLE t";
constexpr char kTable[] = "CREATE TABLE t (a); INSERT INTO t VALUES (1)";
constexpr char kNoTableOfOursRefused[] =
    "archmgr: cannot open database {db}: it is another program's database (it holds no table of the archive "
    "manager's), and is left as it is\n";
constexpr char kVersionRefused[] =
    "archmgr: cannot open database {db}: it is another program's database (user version 7, and it holds no "
    "table of the archive manager's), and is left as it is\n";
constexpr char kNoUserForARequest[] =
    "archmgr: there is no user 1 in {db}, a new database: no request comes from it\n";
constexpr char kNoUserForAnAudit[] =
    "archmgr: there is no user 1 in {db}, a new database: no audit record is written in its name\n";
constexpr char kNoUserForAChange[] =
    "archmgr: there is no user 1 in {db}, a new database: no change of it is tested and alerted\n";
constexpr char kNoUserForAPermissionTest[] =
    "archmgr: there is no user 16 in {db}, a new database: no permission of it is tested\n";
constexpr char kPermissionTest[] = "--check-permission 16 1 17 2";

}  // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, DatabaseFileRefused,
    ::testing::Values(
        FileCase{"OnlyAView", kView, "--list-tables", 1, kNoTableOfOursRefused},
        FileCase{"OnlyAViewForARequest", kView, kCreatePolicy.c_str(), 1, kNoTableOfOursRefused},
        FileCase{"UserVersionTablesDropped", kVersionTablesDropped, "--list-tables", 1, kVersionRefused},
        FileCase{"UserVersionTablesDroppedForARequest", kVersionTablesDropped, kCreatePolicy.c_str(), 1,
                 kVersionRefused},
        FileCase{"UserVersionTablesDroppedForAnAudit", kVersionTablesDropped, kWriteAudit.c_str(), 1,
                 kVersionRefused},
        FileCase{"TableInTheLogOfADeadWriter", kTable, "--list-tables", 1, kNoTableOfOursRefused,
                 Made::kWriterDied},
        FileCase{"TableInALogWithoutItsIndex", kTable, "--list-tables", 1, kNoTableOfOursRefused,
                 Made::kWriterDiedIndexGone},
        FileCase{"TableInALogWithoutItsIndexForARequest", kTable, kCreatePolicy.c_str(), 1,
                 kNoTableOfOursRefused, Made::kWriterDiedIndexGone},
        FileCase{"EmptyFileForARequest", "", kCreatePolicy.c_str(), 2, kNoUserForARequest},
        FileCase{"NothingInItForARequest", kNothing, kCreatePolicy.c_str(), 2, kNoUserForARequest},
        FileCase{"NothingInItForAnAudit", kNothing, kWriteAudit.c_str(), 2, kNoUserForAnAudit},
        FileCase{"NothingInItForAChange", kNothing, "--check-change Delete 1 227 17 2 2", 2, kNoUserForAChange},
        FileCase{"NothingInItForAPermissionTest", kNothing, kPermissionTest, 2, kNoUserForAPermissionTest},
        FileCase{"MissingForAPermissionTest", "", kPermissionTest, 2, kNoUserForAPermissionTest, Made::kMissing}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A database of this system whose making broke off with its mark and tables still in the WAL file only, and
// whose shared-memory file went, is told as this system's without a file made beside it (its log read in the
// check's own memory) and opened: the log's rows are kept.
TEST(DatabaseFileOfADeadWriter, WithTheMarkOnlyInItsLogIsOpened) {
    const TempFolder dir;
    const fs::path db = dir.path() / "made.db";
    // 1095912775 is the mark, "ARMG".
    ASSERT_NO_FATAL_FAILURE(writerDied(db,
                                       "PRAGMA application_id = 1095912775; CREATE TABLE secUser (id INTEGER "
                                       "PRIMARY KEY, name TEXT); INSERT INTO secUser VALUES (5, 'five')"));
    fs::remove(db.string() + "-shm");
    const std::string users = shellQuoted(dir.writeFile("users.sql", "SELECT name FROM secUser;").string());
    const ProgramRun r =
        runArchmgr("--db " + shellQuoted(db.string()) + " --sql " + users, dir.path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "name\nfive\n");
}

namespace {

constexpr fs::perms kReadAndTraverse = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;
constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// The world's database as a user who may read it: the test program's own user, or (run as root) nobody, who
// then owns the file and its folder. A test makes the file or the folder read-only to the user.
class ReadOnlyFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::permissions(dir.path(), kReadAndTraverse | fs::perms::owner_write);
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
    }
    void TearDown() override { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add); }

    // The file and its folder with these permissions; the file's owner may write it, or no one.
    void restrict(fs::perms folderPermissions, bool fileWritable) {
        fs::permissions(db, fileWritable ? kReadable | fs::perms::owner_write : kReadable);
        fs::permissions(folder, folderPermissions);
    }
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

// The user may not change the file, or may write it but not make files in its folder (where SQLite makes the
// WAL and shared-memory files a change needs).
struct ReadOnlyCase {
    const char* name;
    fs::perms folder;  // the folder's permissions: whether the user may create files beside the database
    bool fileWritable;
};

class ReadOnlyDatabase : public ReadOnlyFile, public ::testing::WithParamInterface<ReadOnlyCase> {
  protected:
    void SetUp() override {
        ReadOnlyFile::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) restrict(GetParam().folder, GetParam().fileWritable);
    }
};

}  // namespace

// Reads work and leave nothing beside the file (SQLite's WAL and shared-memory files, made with the file's
// mode, would block every later change), and say nothing of a change; a change is refused, saying why (the
// file, or its folder), and changes nothing. Made writable again, the file takes a change.
TEST_P(ReadOnlyDatabase, IsReadAndAChangeIsRefusedSayingSo) {
    const FileBytes before = filesOf(db);
    const std::string notMade =
        (GetParam().fileWritable
             ? "archmgr: the folder " + folder.string() + " of the database " + db.string() +
                   " is not writable for this user, and a change writes its files there"
             : "archmgr: the database " + db.string() + " is read-only for this user") +
        ", so the run's change was not made\n";
    const std::string policies =
        sqlFile("policies.sql", "SELECT count(*) AS n FROM archGroup WHERE name = 'Weekly backups';");
    struct Expected {
        std::string arguments;
        int exitCode;
        std::string says;  // a read: what its output holds; a change: the lines before the last, notMade
    };
    for (const Expected& e : std::vector<Expected>{
             {"--list-tables", 0, "\nsecUser\n"},
             {"--sql " + policies, 0, "n\n0\n"},
             {"--check-permission 1 226 17 1", 0, "allowed\n"},
             {kCreatePolicy, 1, "</CreateStoragePolicyResp>\n"},
             {kWriteAudit, 1, "archmgr: no audit record was written\n"},
             {"--sql " + sqlFile("insert.sql", "INSERT INTO secUser (id, name) VALUES (9, 'x');"), 1,
              "archmgr: SQL error: attempt to write a readonly database\n"}}) {
        SCOPED_TRACE(e.arguments);
        const ProgramRun r = run(e.arguments);
        EXPECT_EQ(r.exitCode, e.exitCode) << r.output;
        if (e.exitCode == 0) {
            EXPECT_NE(r.output.find(e.says), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("archmgr:"), std::string::npos) << r.output;
        } else {
            const std::string end = e.says + notMade;
            EXPECT_TRUE(r.output.size() >= end.size() &&
                        r.output.compare(r.output.size() - end.size(), end.size(), end) == 0)
                << r.output;
        }
        expectFilesAsBefore(db, before);
    }

    fs::permissions(db, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    const ProgramRun change = run(kCreatePolicy);
    EXPECT_EQ(change.exitCode, 0) << change.output;
    EXPECT_EQ(run("--sql " + policies).output, "n\n1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Host, ReadOnlyDatabase,
    ::testing::Values(ReadOnlyCase{"FolderTheUserMayWrite", kReadAndTraverse | fs::perms::owner_write, false},
                      ReadOnlyCase{"FolderTheUserMayOnlyRead", kReadAndTraverse, false},
                      ReadOnlyCase{"WritableFileInAFolderTheUserMayOnlyRead", kReadAndTraverse, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A symbolic link to the database file, in a folder of its own, and the files beside the file that a run may
// find there or leave: the link's folder and the file's are read-only to the user or not, the file writable
// or not, and a writer of it may have died and its shared-memory file gone, its WAL file alone beside it.
struct LinkCase {
    const char* name;
    fs::perms linkFolder;
    fs::perms fileFolder;
    bool fileWritable;
    bool writerDied;
    const char* arguments;  // {users} stands for an SQL file counting the users
    int exitCode;
    const char* says;  // what the output holds; {db} is the path named, {folder} the file's folder
};

class DatabaseThroughALink : public ReadOnlyFile, public ::testing::WithParamInterface<LinkCase> {
  protected:
    void SetUp() override {
        ReadOnlyFile::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::create_directory(links);
        if (geteuid() == 0) ASSERT_EQ(chown(links.c_str(), user.uid, user.gid), 0);
        fs::create_symlink(db, link);
        if (GetParam().writerDied) {
            ASSERT_NO_FATAL_FAILURE(
                writerDied(db, "INSERT INTO secUser (id, name) VALUES (9, 'in the log')"));
            fs::remove(db.string() + "-shm");
        }
        restrict(GetParam().fileFolder, GetParam().fileWritable);
        fs::permissions(links, GetParam().linkFolder);
    }
    void TearDown() override {
        fs::permissions(links, fs::perms::owner_all, fs::perm_options::add);
        ReadOnlyFile::TearDown();
    }

    // The run through the link, then on the file, a change it made through the link undone between: the two
    // say the same, each naming the path it was given, and nothing is made beside the link. The run on the
    // file, and whether the run through the link changed it.
    ProgramRun expectTheSameThroughTheLink(const RunAs& who, const std::string& arguments, bool& changed) {
        const auto runOn = [&](const fs::path& database) {
            return runArchmgrAs(who, "--db " + shellQuoted(database.string()) + " " + arguments,
                                logs.string());
        };
        const FileBytes before = filesOf(db);
        const ProgramRun throughLink = runOn(link);
        for (const char* beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(link.string() + beside)) << beside;
        changed = filesOf(db) != before;
        if (changed)
            for (size_t i = 0; i < before.size(); ++i) {
                const fs::path file = db.string() + kDatabaseFiles[i];
                if (before[i])
                    std::ofstream(file, std::ios::binary | std::ios::trunc) << *before[i];
                else
                    fs::remove(file);
            }
        const ProgramRun onFile = runOn(db);
        EXPECT_EQ(throughLink.exitCode, onFile.exitCode) << throughLink.output;
        EXPECT_EQ(throughLink.output, substitute(onFile.output, db.string(), link.string()));
        return onFile;
    }

    const fs::path links = dir.path() / "links";
    const fs::path link = links / "world.db";
};

}  // namespace

// SQLite follows the link and keeps its files beside the file: whether the run may write is tested there too,
// not beside the link. So a run through the link does what the same run on the file does, and says it naming
// the link; nothing is made beside the link. It read a database it could not read without making its
// shared-memory file, missing what its dead writer had committed; failed a read, writing in a folder it may
// not write; and refused a change the file's owner may make.
TEST_P(DatabaseThroughALink, IsTheFileItNames) {
    const LinkCase& c = GetParam();
    const std::string arguments =
        substitute(c.arguments, "{users}", sqlFile("users.sql", "SELECT count(*) AS n FROM secUser;"));
    bool changed = false;
    const ProgramRun onFile = expectTheSameThroughTheLink(user, arguments, changed);
    const std::string says = substitute(substitute(c.says, "{folder}", folder.string()), "{db}", db.string());
    EXPECT_EQ(onFile.exitCode, c.exitCode) << onFile.output;
    EXPECT_NE(onFile.output.find(says), std::string::npos) << onFile.output;
    EXPECT_EQ(changed, c.exitCode == 0 && std::string(c.arguments) == kWriteAudit);
    // Root, who may write it all, alike.
    if (geteuid() == 0) {
        SCOPED_TRACE("as root");
        expectTheSameThroughTheLink(RunAs{0, 0}, arguments, changed);
    }
}

namespace {

constexpr fs::perms kWritableFolder = kReadAndTraverse | fs::perms::owner_write;
constexpr char kFolderNotWritable[] =
    "archmgr: the folder {folder} of the database {db} is not writable for this user, and a change writes "
    "its "
    "files there, so the run's change was not made\n";
constexpr char kLogWithoutItsIndex[] =
    "archmgr: cannot open database {db}: its write-ahead log has no shared-memory file beside it";

}  // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, DatabaseThroughALink,
    ::testing::Values(
        // A link anyone may make, to a file the user may write in a folder the user may not write.
        LinkCase{"InAnOpenFolderReads", fs::perms::all, kReadAndTraverse, true, false, "--list-tables", 0,
                 "\nsecUser\n"},
        LinkCase{"InAnOpenFolderChangesNothing", fs::perms::all, kReadAndTraverse, true, false,
                 kWriteAudit.c_str(), 1, kFolderNotWritable},
        // A link in a folder the user may not write, to the user's file in the user's folder.
        LinkCase{"InAFolderTheUserMayOnlyReadChanges", kReadAndTraverse, kWritableFolder, true, false,
                 kWriteAudit.c_str(), 0, "audit record "},
        // A link to a file the user may not write, whose writer died and whose shared-memory file went.
        LinkCase{"ToTheLogOfADeadWriterIsRefused", fs::perms::all, kWritableFolder, false, true, "--sql {users}",
                 1, kLogWithoutItsIndex}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A database of an earlier version gets this version's tables when it is opened; one the user may not change
// is not opened, saying why, and the run, which asked for no change, is not told that a change was not made.
TEST_F(ReadOnlyFile, OfAnEarlierVersionIsNotOpenedSayingWhy) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, "DROP INDEX ix_archGroup_nameKey", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    restrict(kReadAndTraverse | fs::perms::owner_write, false);
    const FileBytes before = filesOf(db);

    const ProgramRun r = run("--list-tables");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output,
              "archmgr: cannot open database " + db.string() +
                  ": its tables are not this version's, and this user may not change it to make them so\n");
    expectFilesAsBefore(db, before);
}

// A database whose writer died and whose shared-memory file went, in a folder everyone may write. A reader
// who may not write the file reads the log while the shared-memory file is there; without it, the reader is
// refused, saying why, and makes none (it would be the reader's, and its owner could not write it). Its
// owner, another user, then changes it, the dead writer's row kept.
TEST(DatabaseFileOfADeadWriter, ItsReaderLeavesNothingThatBlocksItsOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the database's owner and its reader are two users other than the test's, and only a "
                        "test run as root can run the program as them";
    const TempFolder dir;
    const RunAs owner{1, 1}, reader{65534, 65534};  // daemon and nobody, as Debian numbers them
    const fs::path folder = dir.path() / "shared", db = folder / "world.db";
    const fs::path ownerLogs = dir.path() / "owner-logs", readerLogs = dir.path() / "reader-logs";
    fs::permissions(dir.path(), kReadAndTraverse | fs::perms::owner_write);
    for (const fs::path& made : {folder, ownerLogs, readerLogs}) fs::create_directory(made);
    fs::permissions(folder, fs::perms::all);
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    fs::permissions(db, kReadable | fs::perms::owner_write);
    for (const auto& [path, user] : {std::pair{db, owner}, {ownerLogs, owner}, {readerLogs, reader}})
        ASSERT_EQ(chown(path.c_str(), user.uid, user.gid), 0) << path;
    ASSERT_NO_FATAL_FAILURE(
        writerDied(db, "INSERT INTO secUser (id, name) VALUES (9, 'left in the log')", &owner));
    const std::string leftRow = shellQuoted(
        dir.writeFile("left.sql",
                      "SELECT count(*) AS n FROM secUser WHERE id = 9 AND name = 'left in the log';")
            .string());
    const auto runAs = [&](const RunAs& user, const fs::path& logs, const std::string& arguments) {
        return runArchmgrAs(user, "--db " + shellQuoted(db.string()) + " " + arguments, logs.string());
    };

    FileBytes before = filesOf(db);
    const ProgramRun read = runAs(reader, readerLogs, "--sql " + leftRow);
    // A build in a folder only root may enter is out of those users' reach: the shell cannot start it.
    if (read.exitCode == 126 || read.exitCode == 127)
        GTEST_SKIP() << "nobody cannot run the program built here: " << read.output;
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(read.output, "n\n1\n");
    expectFilesAsBefore(db, before);

    fs::remove(db.string() + "-shm");
    before = filesOf(db);
    const ProgramRun refused = runAs(reader, readerLogs, "--list-tables");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(
        refused.output,
        "archmgr: cannot open database " + db.string() +
            ": its write-ahead log has no shared-memory file beside it, and reading the log would make one "
            "owned by this user, who may not change the database, which would make every later change "
            "fail; it can be read once a user who may change it has opened it\n");
    expectFilesAsBefore(db, before);

    const ProgramRun change = runAs(owner, ownerLogs, kCreatePolicy);
    EXPECT_EQ(change.exitCode, 0) << change.output;
    EXPECT_EQ(runAs(owner, ownerLogs, "--sql " + leftRow).output, "n\n1\n");
}
