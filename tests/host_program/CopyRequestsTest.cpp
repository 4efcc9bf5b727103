// The copy requests through the real host program on the example world: a secondary copy is created and
// committed with its data path, alert settings, audit record and alert, and a data path is added once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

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
    std::string why;
    ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    auto send = [&](const char* handler) {
        const fs::path file = kExampleRequests / "copies" / (std::string(handler) + ".xml");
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
              "7 | 1 | Added Synchronous Storage Policy Copy [Third copy].\\n\n"  // its line feed escaped
              "COUNT(*)\n"
              "1\n");

    // The path is a data path of the copy now: asked again, nothing matches and nothing changes.
    const std::string again = send("onMsgAddDataPath");
    EXPECT_EQ(again.rfind("handler result: false\n", 0), 0u) << again;
    EXPECT_NE(again.find("errorMessage=\"No data path can be found for the copy.\""), std::string::npos) << again;
    EXPECT_EQ(run("--sql " + shellQuoted(state.string())).output, after);
}

// A copy made from the create example is changed by each update example in turn (retention, rename with a
// new description, a second data path, WORM with longer retention) and read back with the copy properties
// query: what the updates asked for is what the copy now has.
TEST(CopyRequests, ACreatedCopyIsUpdatedByTheUpdateExamplesAndReadsBackAsChanged) {
    TempFolder dir;
    const std::string open = "--db " + shellQuoted((dir.path() / "world.db").string()) + " ";
    auto run = [&](const std::string& arguments) {
        return runArchmgr(open + arguments, dir.path().string());
    };
    auto text = [](const fs::path& file) {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    std::string why;
    ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    const std::string created =
        run("--user 1 --xml-request onMsgCreateArchiveGroupCopy " +
            shellQuoted((kExampleRequests / "copies" / "onMsgCreateArchiveGroupCopy.xml").string()))
            .output;
    std::smatch id;
    ASSERT_TRUE(std::regex_search(created, id, std::regex("newCopy copyId=\"([0-9]+)\""))) << created;
    const std::string copyId = id[1];

    for (const char* variant : {"", ".rename", ".datapath", ".worm"}) {
        // The examples change copy 2 of the world; here they change the new copy.
        std::string request =
            text(kExampleRequests / "copies" / ("onMsgUpdateArchiveGroupCopy" + std::string(variant) + ".xml"));
        request = std::regex_replace(request, std::regex("copyId=\"2\" copyName=\"Offsite\""),
                                     "copyId=\"" + copyId + "\" copyName=\"Third copy\"");
        const fs::path file = dir.writeFile("update.xml", request);
        const std::string answer =
            run("--user 1 --xml-request onMsgUpdateArchiveGroupCopy " + shellQuoted(file.string())).output;
        EXPECT_EQ(answer.rfind("handler result: true\n", 0), 0u) << variant << ": " << answer;
    }

    std::string query = text(kExampleRequests / "queries" / "onMsgGetArchiveGroupCopyProperties.records");
    query = std::regex_replace(query, std::regex("field 16 2"), "field 16 " + copyId);
    const std::string properties = run("--user 1 --binary onMsgGetArchiveGroupCopyProperties " +
                                       shellQuoted(dir.writeFile("q.records", query).string()))
                                       .output;
    for (const char* expected :
         {"\"Offsite vault\\x00",
          "item 9350 description (piece) (30 bytes): text \"Second copy, kept in the vault\"",
          "item 8035 retention days (4 bytes): int32 180", "item 8037 retention cycles (4 bytes): int32 6",
          "item 2048 media agent id and name (12 bytes): 102 \"ma-south\"",
          "item 2048 media agent id and name (12 bytes): 101 \"ma-north\""})
        EXPECT_NE(properties.find(expected), std::string::npos) << expected << "\n" << properties;
    std::smatch flags;
    ASSERT_TRUE(std::regex_search(properties, flags,
                                  std::regex("item 8432 copy flags \\(4 bytes\\): int32 ([0-9]+)")));
    EXPECT_NE(std::stoll(flags[1]) & 0x1000000, 0) << "a WORM copy";
}

}  // namespace
