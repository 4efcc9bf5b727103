// The copy requests through the real host program on the example world: a secondary copy is created and
// committed with its data path, alert settings, audit record and alert, and a data path is added once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests";

constexpr const char* kState =
    "SELECT c.name, c.sourceCopyId, p.DrivePoolId, p.HostClientId FROM archGroupCopy c JOIN MMDataPath p ON "
    "p.CopyId = c.id WHERE c.name IN ('Third copy', 'Offsite') ORDER BY c.name, p.DrivePoolId;\n"
    "SELECT propertyName || '=' || IFNULL(intVal, '') || IFNULL(longlongVal, '') FROM MMEntityProp WHERE "
    "EntityId = (SELECT id FROM archGroupCopy WHERE name = 'Third copy') ORDER BY propertyName;\n"
    "SELECT condition, whomId, comment FROM EvAlerts ORDER BY id;\n"
    "SELECT COUNT(*) FROM EvAuditRecords WHERE operationId = 1409286156;\n";

TEST(CopyRequests, ASecondaryCopyIsCreatedAndADataPathAddedOnce) {
    TempFolder dir;
    const std::string open = "--db " + shellQuoted((dir.path() / "world.db").string()) + " ";
    auto run = [&](const std::string& arguments) {
        return runArchmgr(open + arguments, dir.path().string());
    };
    ASSERT_EQ(run("--sql " + shellQuoted((kExamples / "setup.sql").string())).exitCode, 0);
    auto send = [&](const char* handler) {
        const fs::path file = kExamples / "copies" / (std::string(handler) + ".xml");
        return run("--user 1 --xml-request " + std::string(handler) + " " + shellQuoted(file.string()))
            .output;
    };

    const std::string created = send("onMsgCreateArchiveGroupCopy");
    EXPECT_EQ(created.rfind("handler result: true\n", 0), 0u) << created;
    EXPECT_NE(created.find("copyName=\"Third copy\""), std::string::npos) << created;
    const std::string added = send("onMsgAddDataPath");
    EXPECT_EQ(added.rfind("handler result: true\n", 0), 0u) << added;

    const fs::path state = dir.writeFile("state.sql", kState);
    const std::string after = run("--sql " + shellQuoted(state.string())).output;
    EXPECT_EQ(after,
              "name | sourceCopyId | DrivePoolId | HostClientId\n"
              "Offsite | 1 | 1 | 101\n"
              "Offsite | 1 | 2 | 102\n"
              "Third copy | 1 | 2 | 102\n"
              "propertyName || '=' || IFNULL(intVal, '') || IFNULL(longlongVal, '')\n"
              "AuxCopyAlertDays=7\n"
              "AuxCopyAlertEnabled=1\n"
              "AuxCopyAlertGB=25\n"
              "AuxCopyAlertHours=168\n"
              "condition | whomId | comment\n"
              "7 | 1 | Added Synchronous Storage Policy Copy [Third copy].\n\n"
              "COUNT(*)\n"
              "1\n");

    // The path is a data path of the copy now: asked again, nothing matches and nothing changes.
    const std::string again = send("onMsgAddDataPath");
    EXPECT_EQ(again.rfind("handler result: false\n", 0), 0u) << again;
    EXPECT_NE(again.find("errorMessage=\"No data path can be found for the copy.\""), std::string::npos) << again;
    EXPECT_EQ(run("--sql " + shellQuoted(state.string())).output, after);
}

}  // namespace
