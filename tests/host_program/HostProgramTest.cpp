#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ArchmgrRun.h"
#include "TempFolder.h"
#include "XmlPrettyPrint.h"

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

struct FailureCase {
    const char* name;
    const char* arguments;  // {db}, {file}, {records}, {long} and {dir} are replaced
    int exitCode;
    const char* message;
};

class HostProgramFailures : public HostProgram, public ::testing::WithParamInterface<FailureCase> {};

std::string substitute(std::string text, const std::string& key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

}  // namespace

TEST_P(HostProgramFailures, SayWhatIsWrongAndExitNonZero) {
    const FailureCase& c = GetParam();
    const std::string request = file("request.xml", "<Req/>");
    const std::string records = file("records.txt", "locale 9\nrecord 8010 int 3\n");
    file("not-a-database.db", "this is not a database file, only text that is long enough to be read");
    std::string args = substitute(c.arguments, "{db}", db());
    args = substitute(args, "{file}", request);
    args = substitute(args, "{records}", records);
    if (args.find("{long}") != std::string::npos)
        args = substitute(args, "{long}",
                          file("long.xml", "<CreateStoragePolicyReq storagePolicyName=\"" +
                                               std::string(65537, 'n') + "\"/>"));
    args = substitute(args, "{dir}", dir.path().string());
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Wrong usage is found before anything is opened.
    if (c.exitCode == 2) {
        EXPECT_FALSE(std::filesystem::exists(db()));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, HostProgramFailures,
    ::testing::Values(
        FailureCase{"MissingRequestFile", "--db {db} --xml-message 0xd000001 {dir}/absent.xml", 1, "cannot read"},
        FailureCase{"UnreadableDatabase", "--db {dir}/not-a-database.db --list-tables", 1, "cannot open database"},
        FailureCase{"DatabaseInAMissingFolder", "--db {dir}/no/such/folder/x.db --list-tables", 1,
                    "cannot open database"},
        FailureCase{"UnknownXmlRequestHandler", "--db {db} --xml-request onMsgNoSuchThing {file}", 1,
                    "no XML request handler is named onMsgNoSuchThing"},
        FailureCase{"UnknownBinaryHandler", "--db {db} --binary onMsgNoSuchThing {records}", 1,
                    "no binary request handler is named onMsgNoSuchThing"},
        FailureCase{"LibraryThatDoesNotLoad", "--db {db} --lib {dir}/absent.so --list-tables", 1, "cannot load"},
        FailureCase{"NoDatabase", "--list-tables", 2, "usage:"},
        FailureCase{"WrongOperandCount", "--db {db} --xml-message 0xd000001", 2, "usage:"},
        FailureCase{"MessageHandlerNameUnknown", "--db {db} --xml-message seven {file}", 1,
                    "no XML-bodied message handler is named seven"},
        FailureCase{"FolderAsRequestFile", "--db {db} --xml-message 0xd000001 {dir}", 1, "Is a directory"},
        FailureCase{"FolderAsSqlFile", "--db {db} --sql {dir}", 1, "Is a directory"},
        FailureCase{"RequestThatIsNotWellFormed", "--db {db} --xml-request onMsgAnything {records}", 1,
                    "is not well-formed XML, so it is not sent"},
        FailureCase{"RequestWithAValueOverItsBound", "--db {db} --xml-request onMsgCreateArchiveGroup {long}", 1,
                    "holds a value longer than a request may carry, so it is not sent: the value of attribute "
                    "storagePolicyName of <CreateStoragePolicyReq> has 65537 bytes"},
        // Numbers beyond what the library takes are refused, never cut to fit.
        FailureCase{"NegativeUser", "--db {db} --check-permission -1 226 17 1", 2,
                    "USER takes a number from 0 to 4294967295, not -1"},
        FailureCase{"PermissionBelowInt32", "--db {db} --check-permission 1 -2147483649 17 1", 2,
                    "PERMISSION takes a number from -2147483648 to 2147483647, not -2147483649"},
        FailureCase{"EntityTypeAboveInt32", "--db {db} --check-change Update 1 226 99999999999 1", 2,
                    "ENTITY-TYPE takes a number from -2147483648 to 2147483647, not 99999999999"},
        FailureCase{"EntityIdBeyondInt64", "--db {db} --check-permission 1 226 17 9223372036854775808", 2,
                    "ENTITY-ID takes a number from -9223372036854775808 to 9223372036854775807"},
        FailureCase{"AuditParameterAboveInt32", "--db {db} --write-audit 1 1 17 1 0x100000000 text", 2,
                    "PARAMETER takes a number from -2147483648 to 2147483647, not 0x100000000"},
        FailureCase{"UserOptionAboveUint32", "--db {db} --user 4294967296 --list-tables", 2,
                    "--user takes a number from 0 to 4294967295, not 4294967296"},
        FailureCase{"HandleWithABlankAndAMinus", "--db {db} --handle ' -1' --list-tables", 2,
                    "--handle takes a number, not  -1"},
        FailureCase{"HandleBeyondUint64", "--db {db} --handle 18446744073709551616 --list-tables", 2,
                    "--handle takes a number from 0 to 18446744073709551615"},
        FailureCase{"MessageIdBeyondUint64", "--db {db} --xml-message 0x10000000000000000 {file}", 2,
                    "ID takes a number from 0 to 18446744073709551615"}),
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
    EXPECT_EQ(r.errors.rfind("usage: archmgr --db PATH", 0), 0u) << r.errors;
}

TEST_F(HostProgram, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    const ProgramRun r = run("--db " + db() +
                             " --check-permission 4294967295 -2147483648 2147483647 -9223372036854775808 "
                             "9223372036854775807");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output,
              "refused: User [#4294967295] does not have permission [-2147483648] on entity "
              "[2147483647:-9223372036854775808].\n");
}

// A text no handler takes is not printed back, however deep (its printing is XmlPrettyPrintTest's).
TEST_F(HostProgram, DeeplyNestedUnansweredTextIsReadAndNotPrintedBack) {
    constexpr size_t kLevels = 100000;
    std::string deep;
    for (size_t i = 0; i < kLevels; ++i) deep += "<a>";
    for (size_t i = 0; i < kLevels; ++i) deep += "</a>";
    const ProgramRun r = run("--db " + db() + " --xml-message 0xd000001 " + file("deep.xml", deep));
    EXPECT_EQ(r.exitCode, 4) << r.output.substr(0, 400);
    EXPECT_EQ(r.output,
              "(console session 1 opened for user 0)\n"
              "dispatcher result: 0\n(no answer: no handler took the message; its text is not shown back)\n");
}

TEST_F(HostProgram, RecordListErrorsNameTheLine) {
    const std::string records = file("records.txt", "locale 9\nrecord 8010 int 3\n\nrecord 4001 float 2.5\n");
    const ProgramRun r = run("--db " + db() + " --binary onMsgAnything " + records);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 4: a record is int, int64, text or hex"), std::string::npos) << r.output;
}

// The dispatcher leaves a text no handler takes as it came; printing it back would show its secrets.
TEST_F(HostProgram, UnroutedXmlBodiedMessageIsNotPrintedBack) {
    const std::string request =
        file("ci.xml",
             "<ContentIndexingControlReq policyId=\"5\" newMediaPassword=\"PWmediaDDDD4444\">"
             "<rules enabled=\"1\"/></ContentIndexingControlReq>");
    const ProgramRun r = run("--db " + db() + " --user 2 --xml-message 0xd000001 " + request);
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_EQ(r.output,
              "(console session 1 opened for user 2)\n"
              "dispatcher result: 0\n"
              "(no answer: no handler took the message; its text is not shown back)\n");
    std::ifstream log(dir.path().string() + "/Pelgrith.log");
    std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("Message [0xd000001] of user [2]: dispatcher result [0]"), std::string::npos)
        << lines;

    const ProgramRun empty =
        run("--db " + db() + " --user 2 --xml-message 0xd000001 " + file("empty.xml", ""));
    EXPECT_EQ(empty.exitCode, 4);
    EXPECT_EQ(empty.output, "dispatcher result: -1\n(empty text: nothing to send)\n");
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
