// The policy that holds the subclients of no policy (id 1), through the real archmgr program on the example
// world: no request deletes it, a deleted policy's subclients go to it, and a deletion whose move fails
// leaves every table as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class HolderPolicyWorld : public ::testing::Test {
  protected:
    HolderPolicyWorld() : open("--db " + shellQuoted((dir.path() / "world.db").string()) + " ") {
        std::string why;
        EXPECT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    }

    ProgramRun run(const std::string& arguments) { return runArchmgr(open + arguments, dir.path().string()); }

    std::string sql(const std::string& statements) {
        const fs::path file = dir.writeFile("query.sql", statements);
        return run("--sql " + shellQuoted(file.string())).output;
    }

    // Every row of every table, table by table: equal before and after a request that changes nothing.
    std::string everyTable() {
        std::istringstream names(
            sql("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY "
                "name;\n"));
        std::string name, statements;
        std::getline(names, name);  // the column heading
        while (std::getline(names, name))
            if (!name.empty())
                statements += "SELECT '" + name + "' AS tableName;\nSELECT * FROM \"" + name + "\";\n";
        return sql(statements);
    }

    // The program's output for an XML request sent by the user from their console session.
    std::string request(int user, const std::string& handler, const std::string& xml) {
        const fs::path file = dir.writeFile("request.xml", xml);
        return run("--user " + std::to_string(user) + " --session " + std::to_string(10 + user) +
                   " --xml-request " + handler + " " + shellQuoted(file.string()))
            .output;
    }

    TempFolder dir;
    const std::string open;
};

constexpr const char* kSubclients =
    "SELECT id, dataArchGrpID, logArchGrpID FROM APP_Application ORDER BY id;\n";

std::string deleteRequest(int policyId) {
    return "<DeleteStoragePolicyReq><header><user userId=\"1\"/></header><zonera "
           "zoneraId=\"2\"/><storagePolicy "
           "storagePolicyId=\"" +
           std::to_string(policyId) + "\"/></DeleteStoragePolicyReq>";
}

}  // namespace

TEST_F(HolderPolicyWorld, TheHolderOfSubclientsOfNoPolicyCannotBeDeleted) {
    ASSERT_EQ(sql("SELECT id, name FROM archGroup WHERE id = 1;\n"), "id | name\n1 | No storage policy\n");
    const std::string before = everyTable();
    const std::string answer = request(1, "onMsgDeleteArchiveGroup", deleteRequest(1));
    EXPECT_EQ(answer.rfind("handler result: false\n", 0), 0u) << answer;
    EXPECT_EQ(everyTable(), before);
}

TEST_F(HolderPolicyWorld, TheSecondPolicysSubclientsGoToTheHolderWhenItIsDeleted) {
    const std::string answer =
        run("--user 1 --session 11 --xml-request onMsgDeleteArchiveGroup " +
            shellQuoted((kExampleRequests / "policies" / "onMsgDeleteArchiveGroup.xml").string()))
            .output;
    EXPECT_EQ(answer.rfind("handler result: true\n", 0), 0u) << answer;
    EXPECT_EQ(sql("SELECT COUNT(*) FROM archGroup WHERE id = 3;\n" + std::string(kSubclients)),
              "COUNT(*)\n0\nid | dataArchGrpID | logArchGrpID\n1 | 2 | 0\n2 | 1 | 0\n10 | 8 | 0\n");
}

TEST_F(HolderPolicyWorld, ADeletionWhoseMoveFailsLeavesEveryTableAsItWas) {
    // The move of the subclients fails in the database.
    ASSERT_EQ(sql("CREATE TRIGGER refuseMoves BEFORE UPDATE ON APP_Application BEGIN SELECT RAISE(ABORT, "
                  "'moves refused'); END;\n"),
              "");
    const std::string before = everyTable();
    const std::string answer = request(1, "onMsgDeleteArchiveGroup", deleteRequest(3));
    EXPECT_EQ(answer.rfind("handler result: false\n", 0), 0u) << answer;
    EXPECT_EQ(everyTable(), before);
    EXPECT_EQ(sql("SELECT name FROM archGroup WHERE id = 3;\n"), "name\nMonthly archive\n");
}

// The operator holds rights on policy 2 only. Listing the subclient of policy 3, or moving its own to no
// policy at all, moves nothing and leaves every table as it was.
TEST_F(HolderPolicyWorld, AReassociationOfSubclientsThatAreNotTheOldPolicysIsRefused) {
    auto move = [](int newPolicy, int subclient) {
        return "<ReassociateStoragePolicyReq forceFull=\"1\"><header><user userId=\"2\"/></header><zonera "
               "zoneraId=\"2\"/><oldPolicy storagePolicyId=\"2\" storagePolicyName=\"Daily "
               "backups\"/><newPolicy "
               "storagePolicyId=\"" +
               std::to_string(newPolicy) + "\"/><subclients subclientId=\"" + std::to_string(subclient) +
               "\"/></ReassociateStoragePolicyReq>";
    };
    const std::string before = everyTable();
    for (const std::string& xml : {move(1, 2), move(0, 1)}) {
        const std::string answer = request(2, "onMsgReassociateArchiveGroup", xml);
        EXPECT_EQ(answer.rfind("handler result: false\n", 0), 0u) << answer;
        EXPECT_EQ(everyTable(), before) << xml;
    }
    EXPECT_EQ(sql(kSubclients), "id | dataArchGrpID | logArchGrpID\n1 | 2 | 0\n2 | 3 | 0\n10 | 8 | 0\n");
}
