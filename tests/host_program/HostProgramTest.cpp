#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "TempFolder.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::string output;  // standard output and error together
};

std::string programDir() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

class HostProgram : public ::testing::Test {
  protected:
    TempFolder dir;

    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir.path().string() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string db() const { return dir.path().string() + "/archmgr.db"; }

    ProgramRun run(const std::string& arguments) {
        const std::string command = "ARCHMGR_LOG_DIR='" + dir.path().string() + "' '" + programDir() +
                                    "/archmgr' " + arguments + " 2>&1";
        ProgramRun r{-1, {}};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

struct FailureCase {
    const char* name;
    const char* arguments;  // {db}, {file}, {records} and {dir} are replaced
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
    args = substitute(args, "{dir}", dir.path().string());
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Host, HostProgramFailures,
    ::testing::Values(
        FailureCase{"MissingRequestFile", "--db {db} --xml-message 0xd000407 {dir}/absent.xml", 1, "cannot read"},
        FailureCase{"UnreadableDatabase", "--db {dir}/not-a-database.db --list-tables", 1, "cannot open database"},
        FailureCase{"DatabaseInAMissingFolder", "--db {dir}/no/such/folder/x.db --list-tables", 1,
                    "cannot open database"},
        FailureCase{"UnknownXmlRequestHandler", "--db {db} --xml-request onMsgNoSuchThing {file}", 1,
                    "no XML request handler is named onMsgNoSuchThing"},
        FailureCase{"UnknownBinaryHandler", "--db {db} --binary onMsgNoSuchThing {records}", 1,
                    "no binary request handler is named onMsgNoSuchThing"},
        FailureCase{"LibraryThatDoesNotLoad", "--db {db} --lib {dir}/absent.so --list-tables", 1, "cannot load"},
        FailureCase{"NoDatabase", "--list-tables", 2, "usage:"},
        FailureCase{"WrongOperandCount", "--db {db} --xml-message 0xd000407", 2, "usage:"},
        FailureCase{"MessageIdThatIsNoNumber", "--db {db} --xml-message seven {file}", 2, "not a message id"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(HostProgram, RecordListErrorsNameTheLine) {
    const std::string records = file("records.txt", "locale 9\nrecord 8010 int 3\n\nrecord 4001 float 2.5\n");
    const ProgramRun r = run("--db " + db() + " --binary onMsgAnything " + records);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 4: a record is int, int64, text or hex"), std::string::npos) << r.output;
}

TEST_F(HostProgram, UnroutedXmlBodiedMessageComesBackUnchangedAndPretty) {
    const std::string request = file("ci.xml",
                                     "<ContentIndexingControlReq policyId=\"5\"><rules enabled=\"1\"/>"
                                     "<owner><user id=\"2\"/></owner></ContentIndexingControlReq>");
    const ProgramRun r = run("--db " + db() + " --user 2 --xml-message 0xd000407 " + request);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output,
              "dispatcher result: 0\n"
              "<ContentIndexingControlReq policyId=\"5\">\n"
              "  <rules enabled=\"1\"/>\n"
              "  <owner>\n"
              "    <user id=\"2\"/>\n"
              "  </owner>\n"
              "</ContentIndexingControlReq>\n");
    std::ifstream log(dir.path().string() + "/Pelgrith.log");
    std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("Message [0xd000407] of user [2]: dispatcher result [0]"), std::string::npos)
        << lines;

    const ProgramRun empty = run("--db " + db() + " --xml-message 0xd000407 " + file("empty.xml", ""));
    EXPECT_EQ(empty.exitCode, 0);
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
    EXPECT_EQ(r.exitCode, 0) << r.output;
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
