// The copy maintenance requests through the real host program on the example world.
#include <gtest/gtest.h>

#include <string>

#include "ExampleWorld.h"

namespace {

// Each test sends request files through `run` and reads the database back with `value`, both taken
// from `ExampleWorldTest`.
class CopyMaintenanceRequests : public ExampleWorldTest {
  protected:
    // Finds the request at operations/<handler>.xml under the example requests and sends it as
    // user "1" unless another user is given. It returns only the program's output, so callers
    // judge the result by its first line and never by the exit code.
    std::string send(const std::string& handler, const std::string& user = "1") {
        const auto file = kExampleRequests / "operations" / (handler + ".xml");
        return run("--user " + user + " --xml-request " + handler + " " + shellQuoted(file.string())).output;
    }
    // The copy records of policy 3's copy list, as the console reads them.
    std::string copyList() {
        // The records file is written again on each call under the same name, so every listing
        // reads the same request.
        const auto records =
            dir.writeFile("list.records", "handle 0x0000000000000001\nfield 8 0\nfield 12 3\n");
        return run("--user 1 --session 11 --binary onMsgGetArchiveGroupCopy " + shellQuoted(records.string()))
            .output;
    }
};

TEST_F(CopyMaintenanceRequests, ADeletedCopyLeavesTheCopyList) {
    // The precondition proves that copy "Vault" is in the list, so its absence after the deletion
    // means something.
    ASSERT_NE(copyList().find("\"Vault"), std::string::npos);
    // The same file sent as user 3 must be refused and change nothing: copy 4 still exists, and
    // only the alert row with condition 12 is left.
    const std::string refused = send("onMsgDeleteArchiveGroupCopy", "3");
    // `rfind` with position 0 only matches at the start, so this checks that the output begins
    // with the handler result line.
    EXPECT_EQ(refused.rfind("handler result: false\n", 0), 0u) << refused;
    EXPECT_EQ(value("SELECT COUNT(*) FROM archGroupCopy WHERE id = 4"), "1");
    EXPECT_EQ(value("SELECT condition FROM EvAlerts"), "12");

    const std::string deleted = send("onMsgDeleteArchiveGroupCopy");
    EXPECT_EQ(deleted.rfind("handler result: true\n", 0), 0u) << deleted;
    const std::string list = copyList();
    EXPECT_EQ(list.find("\"Vault"), std::string::npos) << list;
    // Only the deleted copy leaves the list; copy "Primary" stays.
    EXPECT_NE(list.find("\"Primary"), std::string::npos) << list;
    // `value` yields text, so the expected operation id is compared as its decimal string.
    EXPECT_EQ(value("SELECT operationId FROM EvAuditRecords"), std::to_string(0x5400000d));
}

// The example request names the administrator in its header; sent by the guest, it is the guest's.
TEST_F(CopyMaintenanceRequests, AFailoverIsTheSendersOwnAndMovesTheCopysDataPath) {
    // Each data path of copy 1 is shown as pool:flag, and the pairs are joined by spaces. The
    // refusal leaves it at "1:7", and the migration turns it into "2:5".
    const std::string paths =
        "SELECT group_concat(DrivePoolId || ':' || Flag, ' ') FROM MMDataPath WHERE CopyId = 1";
    const std::string refused = send("onMsgMigrateArchiveGroupCopy", "3");
    EXPECT_EQ(refused.rfind("handler result: false\n", 0), 0u) << refused;
    EXPECT_EQ(value(paths), "1:7");
    EXPECT_EQ(value("SELECT condition FROM EvAlerts"), "12");

    const std::string migrated = send("onMsgMigrateArchiveGroupCopy");
    EXPECT_EQ(migrated.rfind("handler result: true\n", 0), 0u) << migrated;
    EXPECT_EQ(value(paths), "2:5");
    EXPECT_EQ(value("SELECT LibraryId FROM MMCopyLastWriteLibrary WHERE CopyId = 1"), "1");
    EXPECT_EQ(value("SELECT operationId FROM EvAuditRecords"), std::to_string(0x54000010));
}

TEST_F(CopyMaintenanceRequests, AHandlerTakingTwoNumbersGetsThemFromTheCommandLine) {
    const std::string file =
        shellQuoted((kExampleRequests / "operations" / "onMsgGetStoragePolicyCopySizeInfo.xml").string());
    // The two numbers after the file name go to the handler, and a good pair gives exit code 0.
    const ProgramRun sized = run("--user 1 --xml-request onMsgGetStoragePolicyCopySizeInfo " + file + " 5 6");
    EXPECT_EQ(sized.exitCode, 0) << sized.output;
    EXPECT_EQ(sized.output.rfind("handler result: true\n", 0), 0u) << sized.output;
    EXPECT_NE(sized.output.find("GetStoragePolicyCopySizeInfoResp"), std::string::npos) << sized.output;
    // A missing second number, a non-number and 4294967296 (one past the 32-bit unsigned maximum)
    // must each end with exit code 2.
    for (const char* numbers : {" 5", " 5 x", " 5 4294967296"})
        EXPECT_EQ(run("--user 1 --xml-request onMsgGetStoragePolicyCopySizeInfo " + file + numbers).exitCode,
                  2)
            << numbers;
}

TEST_F(CopyMaintenanceRequests, AHandlerWithoutAResultIsJudgedByItsAnswer) {
    const std::string started = send("onMsgStartOver");
    // The whole output is pinned: a handler that gives no boolean prints "none", and its answer
    // carries error code 0.
    EXPECT_EQ(started, "handler result: none\n<MMStartOverResp errorCode=\"0\" errorMessage=\"\"/>\n")
        << started;
    EXPECT_EQ(value("SELECT operationId FROM EvAuditRecords"), std::to_string(0x5400028a));
}

}  // namespace
