// The three global-policy link messages sent through the real archmgr program on the example world: a link
// the sender may not make, or one that fails, changes no table; the same link failing inside a policy
// creation takes the new policy away again, with a record of that.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ExampleWorld.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDedupe = "0xd0f2a3b";
constexpr const char* kAuxCopy = "0xdfee1dd";
constexpr const char* kStorage = "0xd29c942";

std::string dedupeLink(int copy, int host) {
    return "<UseGlobalDedupePolicyReq copyId=\"" + std::to_string(copy) + "\" globalPolicyId=\"" +
           std::to_string(host) + "\"/>";
}
std::string auxCopyLink(int copy, int host) {
    return "<UseGlobalAuxcopyPolicyReq copyId=\"" + std::to_string(copy) + "\" globalPolicyId=\"" +
           std::to_string(host) + "\"/>";
}
std::string storageLink(int copy, int host) {
    return "<UseGlobalPolicyReq><copy copyId=\"" + std::to_string(copy) +
           "\"/><globalPolicy storagePolicyId=\"" + std::to_string(host) + "\"/></UseGlobalPolicyReq>";
}

class GlobalPolicyLinkMessages : public ExampleWorldTest {
  protected:
    // Every row of every table, the audit trail and the alerts included, table by table.
    std::string allTables() {
        if (m_dump.empty()) {
            std::istringstream names(
                sql("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER "
                    "BY name;\n"));
            std::string line;
            std::getline(names, line);  // the header
            while (std::getline(names, line))
                m_dump += "SELECT '" + line + "' AS tableName;\nSELECT * FROM \"" + line + "\" ORDER BY rowid;\n";
        }
        return sql(m_dump);
    }
    std::string m_dump;  // the statements that read every table
    ProgramRun sendAs(int user, const char* messageId, const std::string& body) {
        const fs::path file = dir.writeFile("message.xml", body);
        return run("--user " + std::to_string(user) + " --session " + std::to_string(10 + user) +
                   " --xml-message " + messageId + " " + shellQuoted(file.string()));
    }
    TempFolder dir;
};

TEST_F(GlobalPolicyLinkMessages, ALinkRefusedOrFailedChangesNoTable) {
    const struct {
        const char* name;
        int user;
        const char* messageId;
        std::string body;
        const char* answer;  // the start of the answer's text
    } cases[] = {
        // The guest, without any right, sends the example messages.
        {"guest, dedupe", 3, kDedupe, dedupeLink(2, 4), "User [guest]"},
        {"guest, aux copy", 3, kAuxCopy, auxCopyLink(4, 5), "User [guest]"},
        {"guest, storage", 3, kStorage, storageLink(2, 6), "User [guest]"},
        // The operator names copy 4, of the policy it has no right on.
        {"operator, dedupe", 2, kDedupe, dedupeLink(4, 4), "User [operator]"},
        {"operator, aux copy", 2, kAuxCopy, auxCopyLink(4, 5), "User [operator]"},
        {"operator, storage", 2, kStorage, storageLink(4, 6), "User [operator]"},
        // The administrator names a host policy of the wrong kind.
        {"admin, dedupe", 1, kDedupe, dedupeLink(1, 6), "The copy cannot use the global deduplication policy (code 91)."},
        {"admin, aux copy", 1, kAuxCopy, auxCopyLink(1, 4), "The copy cannot use the global auxiliary copy policy (code 107)."},
        {"admin, storage", 1, kStorage, storageLink(1, 5), "The copy cannot use the global storage policy (code 193)."},
    };
    const std::string before = allTables();
    ASSERT_NE(before.find("Daily backups"), std::string::npos) << before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = sendAs(c.user, c.messageId, c.body);
        ASSERT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find("outcome=\"0\""), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("errorMessage=\"") + c.answer), std::string::npos) << r.output;
        EXPECT_EQ(allTables(), before);
    }
}

TEST_F(GlobalPolicyLinkMessages, TheLinkFailingInsideAPolicyCreationTakesTheNewPolicyAway) {
    // The new policy's primary copy is to use "Global storage" (policy 6) as a global deduplication
    // policy, which it is not.
    const std::string policy = value("SELECT MAX(id) + 1 FROM archGroup");
    const fs::path request = dir.writeFile(
        "create.xml",
        "<CreateStoragePolicyReq storagePolicyName=\"Linked backups\" primaryCopyName=\"Primary\">"
        "<header><user userId=\"1\"/><locale localeId=\"0\"/></header>"
        "<primaryCopy><library libraryId=\"1\" libraryName=\"Disk library 1\"/>"
        "<zorozUdede clientId=\"101\" clientName=\"ma-north\"/>"
        "<dedupeFlags useGlobalDedupePolicy=\"1\"/>"
        "<globalPolicy storagePolicyId=\"6\" storagePolicyName=\"Global storage\"/></primaryCopy>"
        "<zonera zoneraId=\"2\"/></CreateStoragePolicyReq>");
    const ProgramRun r =
        run("--user 1 --session 11 --xml-request onMsgCreateArchiveGroup " + shellQuoted(request.string()));
    ASSERT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output.rfind("handler result: false\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("The copy cannot use the global deduplication policy (code 91)."), std::string::npos)
        << r.output;
    EXPECT_EQ(sql("SELECT COUNT(*) FROM archGroup WHERE name = 'Linked backups';\n"
                  "SELECT COUNT(*) FROM archGroupCopy WHERE archGroupId = " +
                  policy + ";\n"),
              "COUNT(*)\n0\nCOUNT(*)\n0\n");
    // The policy's creation was committed with its record before the link; its deletion is on record too.
    EXPECT_EQ(sql("SELECT printf('0x%x', r.operationId), r.userId, r.entityType, r.entityId, a.value FROM "
                  "EvAuditRecords r JOIN EvAuditArguments a ON a.auditId = r.id ORDER BY r.id;\n"),
              "printf('0x%x', r.operationId) | userId | entityType | entityId | value\n0x54000005 | 1 | 17 | " +
                  policy + " | Linked backups\n0x54000005 | 1 | 17 | " + policy + " | Primary\n0x54000006 | 1 | 17 | " +
                  policy + " | Linked backups\n");
}

}  // namespace
