#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"
#include "XmlPrettyPrint.h"

namespace fs = std::filesystem;

namespace {

class HostProgram : public ::testing::Test {
  protected:
    TempFolder dir;

    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir.path().string() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string db() const { return dir.path().string() + "/archmgr.db"; }

    ProgramRun run(const std::string& arguments) { return runArchmgr(arguments, dir.path().string()); }
};

// A database of another program: one table of its own, with a row.
std::string foreignDatabase(const fs::path& path, bool wal) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           (std::string(wal ? "PRAGMA journal_mode=WAL;" : "") +
                            "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                            "INSERT INTO notes (text) VALUES ('mine');")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return path.string();
}

struct FailureCase {
    const char* name;
    const char* arguments;  // {db}, {world}, {foreign}, {foreign-wal}, {file}, {records}, {long}, {deep},
                            // {attributes}, {dir} and {examples} are replaced
    int exitCode;
    const char* message;
    bool withUsage = false;  // the line naming the mistake is followed by the usage, and nothing else
};

class HostProgramFailures : public HostProgram, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

// Every run that cannot run, or whose request comes back unanswered, says why; none of them creates the
// database it names, nor changes one that is there (the example world, another program's database) by a
// single byte.
TEST_P(HostProgramFailures, SayWhatIsWrongAndChangeNoDatabase) {
    const FailureCase& c = GetParam();
    const std::string request = file("request.xml", "<Req/>");
    const std::string records = file("records.txt", "locale 9\nrecord 8010 int 3\n");
    file("not-a-database.db", "this is not a database file, only text that is long enough to be read");
    file("wrong-root.xml", "<GetEncKeysReq><header/></GetEncKeysReq>");
    file("number.xml",
         "<SealSIDBStoreReq>\n  <header/>\n  <copy copyId=\"1\" storagePolicyId=\"12x\"/>\n"
         "</SealSIDBStoreReq>\n");
    std::string args = substitute(c.arguments, "{db}", db());
    args = substitute(args, "{file}", request);
    args = substitute(args, "{records}", records);
    // Requests past a bound of the library's, each made only for the case that names it.
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const struct {
        const char* key;
        const char* name;
        std::function<std::string()> text;
    } pastABound[] = {
        {"{long}", "long.xml",
         [] { return "<CreateStoragePolicyReq storagePolicyName=\"" + std::string(65537, 'n') + "\"/>"; }},
        {"{deep}", "deep.xml",
         [&] {
             return "<CreateStoragePolicyReq><header/>" + repeated("<storagePolicy>", 256) +
                    repeated("</storagePolicy>", 256) + "</CreateStoragePolicyReq>";
         }},
        {"{attributes}", "attributes.xml",
         [&] {
             std::string attributes;
             for (int i = 0; i < 1025; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
             return "<CreateStoragePolicyReq><header/><storagePolicy" + attributes +
                    "/></CreateStoragePolicyReq>";
         }},
    };
    for (const auto& request : pastABound)
        if (args.find(request.key) != std::string::npos)
            args = substitute(args, request.key, file(request.name, request.text()));
    // The databases that are there before the run, and what they hold.
    std::vector<std::pair<fs::path, std::string>> databases;
    const auto present = [&](const std::string& key, const fs::path& path) {
        if (args.find(key) == std::string::npos) return;
        args = substitute(args, key, path.string());
        databases.emplace_back(path, bytesOf(path));
    };
    std::string why;
    if (args.find("{world}") != std::string::npos)
        ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    present("{world}", dir.path() / "world.db");
    if (args.find("{foreign}") != std::string::npos) foreignDatabase(dir.path() / "foreign.db", false);
    present("{foreign}", dir.path() / "foreign.db");
    if (args.find("{foreign-wal}") != std::string::npos) foreignDatabase(dir.path() / "foreign-wal.db", true);
    present("{foreign-wal}", dir.path() / "foreign-wal.db");
    args = substitute(args, "{examples}", kExampleRequests.string());
    args = substitute(args, "{dir}", dir.path().string());

    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const size_t firstLineEnd = r.output.find('\n');
    if (c.withUsage) {
        EXPECT_EQ(r.output.rfind("archmgr: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.substr(0, firstLineEnd).find(c.message), std::string::npos) << r.output;
        static const std::string usage = runArchmgr("--help", dir.path().string()).output;
        EXPECT_EQ(r.output.substr(firstLineEnd + 1), usage);
    } else {
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("usage:"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(db()));
    for (const auto& [path, bytes] : databases) {
        EXPECT_TRUE(bytesOf(path) == bytes) << path << " changed";
        for (const char* beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(path.string() + beside)) << path << beside;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, HostProgramFailures,
    ::testing::Values(
        FailureCase{"MissingRequestFile", "--db {db} --user 1 --xml-message 0xd000409 {dir}/absent.xml", 1,
                    "cannot read"},
        FailureCase{"MissingRequestFileToAKnownHandler",
                    "--db {db} --user 1 --xml-request onMsgCreateArchiveGroup {dir}/nothere.xml", 1,
                    "cannot read"},
        FailureCase{"UnreadableDatabase", "--db {dir}/not-a-database.db --list-tables", 1, "cannot open database"},
        FailureCase{"DatabaseInAMissingFolder", "--db {dir}/no/such/folder/x.db --list-tables", 1,
                    "cannot open database"},
        FailureCase{"AnotherProgramsDatabase", "--db {foreign} --list-tables", 1,
                    "is another program's database (it holds no table of the archive manager's)"},
        FailureCase{"AnotherProgramsDatabaseInWalMode", "--db {foreign-wal} --sql {dir}/request.xml", 1,
                    "is another program's database"},
        FailureCase{"UnknownXmlRequestHandler", "--db {db} --user 1 --xml-request onMsgNoSuchThing {file}", 1,
                    "no XML request handler is named onMsgNoSuchThing"},
        FailureCase{"UnknownBinaryHandler", "--db {db} --user 1 --binary onMsgNoSuchThing {records}", 1,
                    "no binary request handler is named onMsgNoSuchThing"},
        FailureCase{"UnknownMessageId", "--db {world} --user 1 --xml-message 0x1234 {file}", 1,
                    "no XML-bodied message handler is routed from message id 0x1234"},
        FailureCase{"LibraryThatDoesNotLoad", "--db {db} --lib {dir}/absent.so --list-tables", 1, "cannot load"},
        FailureCase{"MessageHandlerNameUnknown", "--db {db} --user 1 --xml-message seven {file}", 1,
                    "no XML-bodied message handler is named seven"},
        FailureCase{"FolderAsRequestFile", "--db {db} --user 1 --xml-message 0xd000409 {dir}", 1, "Is a directory"},
        FailureCase{"FolderAsSqlFile", "--db {db} --sql {dir}", 1, "Is a directory"},
        FailureCase{"RequestThatIsNotWellFormed", "--db {db} --user 1 --xml-request onMsgAnything {records}", 1,
                    "is not well-formed XML, so it is not sent"},
        // Refused before the program reads the text as XML: reading it takes many times its size.
        FailureCase{"RequestWithAValueOverItsBound",
                    "--db {db} --user 1 --xml-request onMsgCreateArchiveGroup {long}", 1,
                    "is beyond what a request may carry, so it is not sent: the value of attribute "
                    "storagePolicyName of <CreateStoragePolicyReq> has 65537 bytes"},
        FailureCase{"RequestNestedBeyondItsBound",
                    "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {deep}", 1,
                    "is beyond what a request may carry, so it is not sent: the element <storagePolicy> is "
                    "nested 257 levels deep, more than the 256 levels a message may have"},
        FailureCase{"RequestWithTooManyAttributes",
                    "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {attributes}", 1,
                    "is beyond what a request may carry, so it is not sent: the element <storagePolicy> has "
                    "more than the 1024 attributes an element may have"},
        // A request comes from a user of the database.
        FailureCase{"UserNotInTheDatabase",
                    "--db {world} --user 4 --binary onMsgGetArchiveGroups "
                    "{examples}/queries/onMsgGetArchiveGroups.records", 2,
                    "archmgr: there is no user 4 in "},
        FailureCase{"UserOfANewDatabase",
                    "--db {db} --user 1 --xml-request onMsgCreateArchiveGroup "
                    "{examples}/policies/onMsgCreateArchiveGroup.xml", 2,
                    "archmgr: there is no user 1 in "},
        // Nor is an audit record or a refused change's alert written in the name of a user that is not there.
        FailureCase{"AuditOfAUserNotInTheDatabase", "--db {world} --write-audit 4 0x5400001D 17 2 0x5500001A x", 2,
                    "archmgr: there is no user 4 in "},
        FailureCase{"ChangeOfAUserNotInTheDatabase", "--db {world} --check-change Delete 4 227 17 2 2", 2,
                    "archmgr: there is no user 4 in "},
        FailureCase{"AuditOnANewDatabase", "--db {db} --write-audit 1 0x5400001D 17 2 0x5500001A x", 2,
                    "archmgr: there is no user 1 in "},
        // The handler answers nothing; the reason it logged is shown.
        FailureCase{"RequestToTheWrongHandler",
                    "--db {world} --user 1 --xml-request onMsgCreateArchiveGroup {dir}/wrong-root.xml", 4,
                    "root element <GetEncKeysReq> is not <CreateStoragePolicyReq>"},
        FailureCase{"NumberThatDoesNotRead", "--db {world} --user 1 --xml-request onMsgSealSIDBStore {dir}/number.xml",
                    4, "attribute storagePolicyId=\"12x\" of <copy> is not an integer (line 3, column "},
        // Wrong usage: one line naming the mistake, then the usage.
        FailureCase{"NoDatabase", "--list-tables", 2, "--db PATH is missing", true},
        FailureCase{"NoCommand", "--db {db} --user 1", 2, "no command", true},
        FailureCase{"NoUserForARequest",
                    "--db {world} --xml-request onMsgCreateArchiveGroup {examples}/policies/onMsgCreateArchiveGroup.xml",
                    2, "--xml-request sends a request: --user ID names the user it comes from", true},
        FailureCase{"OptionGivenTwice",
                    "--db {world} --user 3 --xml-request onMsgAddEncKeyProvider "
                    "{examples}/operations/onMsgAddEncKeyProvider.xml --user 1", 2, "--user is given twice", true},
        FailureCase{"DatabaseGivenTwice", "--db {db} --list-tables --db {world}", 2, "--db is given twice", true},
        FailureCase{"OptionWithoutItsValue", "--db {db} --list-tables --session", 2,
                    "--session takes a value: --session ID", true},
        FailureCase{"MisspeltCommand", "--db {db} --user 1 --xml-requets onMsgCreateArchiveGroup {file}", 2,
                    "unknown option --xml-requets", true},
        FailureCase{"TwoCommands", "--db {db} --list-tables --settings", 2, "two commands: --list-tables and --settings",
                    true},
        FailureCase{"HelpAfterACommand", "--db {db} --list-tables --help", 2, "two commands: --list-tables and --help",
                    true},
        FailureCase{"WordBeforeTheCommand", "--db {db} tables --list-tables", 2, "a word before the command: tables",
                    true},
        FailureCase{"RequestListAmongOptions", "--db {db} --request-list {file}", 2,
                    "--request-list comes alone: archmgr --request-list FILE", true},
        FailureCase{"WrongOperandCount", "--db {db} --user 1 --xml-message 0xd000409", 2,
                    "--xml-message takes ID|HANDLER FILE, not 1 operand", true},
        FailureCase{"OperandOfACommandWithoutAny", "--db {db} --settings all", 2,
                    "--settings takes no operand, not 1 operand", true},
        FailureCase{"NumberedRequestWithOneNumber", "--db {db} --user 1 --xml-request onMsgX {file} 1", 2,
                    "--xml-request takes HANDLER FILE [FIRST SECOND], not 3 operands", true},
        // Numbers beyond what the library takes are refused, never cut to fit.
        FailureCase{"NegativeUser", "--db {db} --check-permission -1 226 17 1", 2,
                    "USER takes a number from 1 to 2147483647, not -1", true},
        FailureCase{"PermissionBelowInt32", "--db {db} --check-permission 1 -2147483649 17 1", 2,
                    "PERMISSION takes a number from -2147483648 to 2147483647, not -2147483649", true},
        FailureCase{"EntityTypeAboveInt32", "--db {db} --check-change Update 1 226 99999999999 1", 2,
                    "ENTITY-TYPE takes a number from -2147483648 to 2147483647, not 99999999999", true},
        FailureCase{"EntityIdBeyondInt64", "--db {db} --check-permission 1 226 17 9223372036854775808", 2,
                    "ENTITY-ID takes a number from -9223372036854775808 to 9223372036854775807", true},
        FailureCase{"AuditParameterAboveInt32", "--db {db} --write-audit 1 1 17 1 0x100000000 text", 2,
                    "PARAMETER takes a number from 0 to 2147483647, not 0x100000000", true},
        // Message ids that the library keeps signed and stores unsigned: -10 was stored as 4294967286.
        FailureCase{"AuditOperationBelowZero", "--db {db} --write-audit 1 -10 17 2 0x5500001A x", 2,
                    "OPERATION takes a number from 0 to 2147483647, not -10", true},
        FailureCase{"AuditParameterBelowZero", "--db {db} --write-audit 1 0x5400001D 17 2 -10 x", 2,
                    "PARAMETER takes a number from 0 to 2147483647, not -10", true},
        FailureCase{"AuditOperationAboveInt32", "--db {db} --write-audit 1 0x80000000 17 2 0x5500001A x", 2,
                    "OPERATION takes a number from 0 to 2147483647, not 0x80000000", true},
        FailureCase{"UserOptionAboveUint32", "--db {db} --user 4294967296 --list-tables", 2,
                    "--user takes a number from 1 to 2147483647, not 4294967296", true},
        FailureCase{"HandleWithABlankAndAMinus", "--db {db} --handle ' -1' --list-tables", 2,
                    "--handle takes a number, not  -1", true},
        FailureCase{"HandleBeyondUint64", "--db {db} --handle 18446744073709551616 --list-tables", 2,
                    "--handle takes a number from 0 to 18446744073709551615", true},
        FailureCase{"MessageIdBeyondUint64", "--db {db} --user 1 --xml-message 0x10000000000000000 {file}", 2,
                    "ID takes a number from 0 to 18446744073709551615", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(HostProgram, HelpIsUsageOnStandardOutputWrongUsageOnStandardError) {
    ProgramRun r = runArchmgr("--help", dir.path().string(), Stderr::kApart);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("usage: archmgr --db PATH", 0), 0u) << r.output;
    EXPECT_EQ(r.errors, "");

    r = runArchmgr("--db " + db() + " --no-such-command", dir.path().string(), Stderr::kApart);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors.rfind("archmgr: unknown option --no-such-command\nusage: archmgr --db PATH", 0), 0u)
        << r.errors;
}

TEST_F(HostProgram, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    // On a database that has users: a new one refuses any user before the test.
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db(), why)) << why;
    const ProgramRun r = run("--db " + db() +
                             " --check-permission 2147483647 -2147483648 2147483647 -9223372036854775808 "
                             "9223372036854775807");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output,
              "refused: User [#2147483647] does not have permission [-2147483648] on entity "
              "[2147483647:-9223372036854775808].\n");
}

// A message is read and sent however deep, refused by the library before it is parsed, and not printed back
// (its printing is XmlPrettyPrintTest's).
TEST_F(HostProgram, DeeplyNestedTextIsReadAndNotPrintedBack) {
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db(), why)) << why;
    constexpr size_t kLevels = 100000;
    std::string deep;
    for (size_t i = 0; i < kLevels; ++i) deep += "<a>";
    for (size_t i = 0; i < kLevels; ++i) deep += "</a>";
    const ProgramRun r =
        run("--db " + db() + " --user 1 --session 11 --xml-message 0xd000409 " + file("deep.xml", deep));
    EXPECT_EQ(r.exitCode, 3) << r.output.substr(0, 400);
    EXPECT_NE(r.output.find("the element &lt;a&gt; is nested 257 levels deep, more than the 256 levels a "
                            "message may have"),
              std::string::npos)
        << r.output.substr(0, 400);
    EXPECT_EQ(r.output.find("<a>"), std::string::npos) << r.output.substr(0, 400);
}

TEST_F(HostProgram, RecordListErrorsNameTheLine) {
    const std::string records = file("records.txt", "locale 9\nrecord 8010 int 3\n\nrecord 4001 float 2.5\n");
    const ProgramRun r = run("--db " + db() + " --user 1 --binary onMsgAnything " + records);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 4: a record is int, int64, text or hex"), std::string::npos) << r.output;
}

// A database this system makes carries its mark; one it made before the mark is known by its tables,
// opens, and is marked then. A file with another program's mark is another program's, whatever it holds.
TEST_F(HostProgram, DatabasesOfThisSystemAreMarkedAndThoseMadeBeforeTheMarkStillOpen) {
    const auto applicationId = [](const fs::path& path) {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        long long id = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            id = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return id;
    };
    const auto make = [](const fs::path& path, const std::string& sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    constexpr long long kMark = 0x41524d47;
    ASSERT_EQ(run("--db " + db() + " --list-tables").exitCode, 0);
    EXPECT_EQ(applicationId(db()), kMark);

    const fs::path older = dir.path() / "older.db";
    make(older,
         "CREATE TABLE secUser (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO secUser VALUES (7, 'dana');");
    const ProgramRun r =
        run("--db " + older.string() + " --sql " + file("users.sql", "SELECT name FROM secUser;"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "name\ndana\n");
    EXPECT_EQ(applicationId(older), kMark);

    // A database holding nothing of anyone's (no schema object, no user version), as one whose making broke
    // off, is new.
    const fs::path bare = dir.path() / "bare.db";
    make(bare, "CREATE TABLE gone (a); DROP TABLE gone;");
    ASSERT_GT(fs::file_size(bare), 0u);
    EXPECT_EQ(run("--db " + bare.string() + " --list-tables").exitCode, 0);
    EXPECT_EQ(applicationId(bare), kMark);

    const fs::path marked = dir.path() / "marked.db";
    make(marked,
         "PRAGMA application_id = 305419896; CREATE TABLE secUser (id INTEGER PRIMARY KEY, name TEXT);");
    const std::string before = bytesOf(marked);
    const ProgramRun other = run("--db " + marked.string() + " --list-tables");
    EXPECT_EQ(other.exitCode, 1) << other.output;
    EXPECT_NE(other.output.find("is another program's database"), std::string::npos) << other.output;
    EXPECT_TRUE(bytesOf(marked) == before);
}

// A message id that no handler answers is refused before anything is sent: its text, which may hold
// secrets, goes nowhere, and is not printed back.
TEST_F(HostProgram, MessageIdRoutedToNoHandlerIsNotSent) {
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db(), why)) << why;
    const std::string request =
        file("ci.xml",
             "<ContentIndexingControlReq policyId=\"5\" newMediaPassword=\"PWmediaDDDD4444\">"
             "<rules enabled=\"1\"/></ContentIndexingControlReq>");
    const ProgramRun r = run("--db " + db() + " --user 2 --xml-message 0xd000001 " + request);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(
        r.output,
        "archmgr: no XML-bodied message handler is routed from message id 0xd000001 (see --list-handlers)\n");
    EXPECT_EQ(bytesOf(dir.path() / "Pelgrith.log").find("PWmediaDDDD4444"), std::string::npos);
}

TEST_F(HostProgram, SqlSettingsAndPermissionTestOnTheSameDatabase) {
    const std::string setup = file("setup.sql",
                                   "INSERT INTO secUser (id, name) VALUES (7, 'dana');\n"
                                   "INSERT INTO secEntityRight (userId, entityType, entityId, permission) "
                                   "VALUES (7, 17, 5, 226);\n"
                                   "INSERT INTO settingsConfigParam (name, value) "
                                   "VALUES ('MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG', 6);\n"
                                   "SELECT id, name FROM secUser;\n");
    ProgramRun r = run("--db " + db() + " --sql " + setup);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "id | name\n7 | dana\n");

    r = run("--db " + db() + " --settings");
    EXPECT_NE(r.output.find("getMaxSubStoresToConfigure 6\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("doMACheck 0\n"), std::string::npos) << r.output;

    EXPECT_EQ(run("--db " + db() + " --check-permission 7 226 17 5").output, "allowed\n");
    EXPECT_EQ(run("--db " + db() + " --check-permission 7 227 17 5").output,
              "refused: User [dana] does not have permission [227] on entity [17:5].\n");
}

TEST_F(HostProgram, RefusedChangeLeavesItsAlertAndAnAuditRecordIsWrittenWhole) {
    const std::string setup = file("setup.sql",
                                   "INSERT INTO secUser (id, name) VALUES (7, 'dana');\n"
                                   "INSERT INTO archGroup (id, name) VALUES (5, 'Daily');\n"
                                   "INSERT INTO secEntityRight (userId, entityType, entityId, permission) "
                                   "VALUES (7, 17, 5, 226);\n");
    ASSERT_EQ(run("--db " + db() + " --sql " + setup).exitCode, 0);

    EXPECT_EQ(run("--db " + db() + " --check-change Update 7 226 17 5 5").output, "allowed\n");
    ProgramRun r = run("--db " + db() + " --check-change Delete 7 227 17 5 5");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output.rfind("refused\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("Operation [Delete] for Storage Policy [Daily] denied."), std::string::npos)
        << r.output;

    r = run("--db " + db() + " --write-audit 7 0x5400001D 17 5 0x5500001A Daily");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "audit record 1 written\n");

    const std::string rows = file("rows.sql",
                                  "SELECT condition, whomId, storPolicyId FROM EvAlerts;\n"
                                  "SELECT operationId, userId, entityType, entityId FROM EvAuditRecords;\n"
                                  "SELECT paramOrder, messageId FROM EvAuditParams;\n"
                                  "SELECT typeTag, value FROM EvAuditArguments;\n");
    r = run("--db " + db() + " --sql " + rows);
    EXPECT_EQ(r.output,
              "condition | whomId | storPolicyId\n12 | 7 | 5\n"
              "operationId | userId | entityType | entityId\n1409286173 | 7 | 17 | 5\n"
              "paramOrder | messageId\n1 | 1426063386\n"
              "typeTag | value\n11 | Daily\n");
}
