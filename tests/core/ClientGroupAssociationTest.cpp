// A client group associated with a storage pool: the pool's media agents serve the group's clients, and
// what changed is audited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/EvArchMgrXML.h"
#include "managers/ForcedResults.h"

namespace {

// Policy 4 is the pool; group 7 holds clients 201 and 202 and group 8 holds none.
class ClientGroupAssociation : public FrameTest {
  protected:
    void SetUp() override {
        execSql(R"(
INSERT INTO archGroup (id, name) VALUES (4, 'Pool');
INSERT INTO APP_Client (id, name, displayName) VALUES (201, 'fs1', 'File server 1'), (202, 'fs2', 'File server 2');
INSERT INTO APP_ClientGroup (id, name) VALUES (7, 'Servers'), (8, 'Empty');
INSERT INTO APP_ClientGroupAssoc (clientGroupId, clientId) VALUES (7, 201), (7, 202);
)");
        // The handler's user id, which the audit test checks on every record.
        handler.m_userId = 5;
    }
    void TearDown() override { managers::clearForcedResults(); }

    // Each record: "operation: param(arg|arg) ...".
    static std::vector<std::string> records() {
        std::vector<std::string> out;
        // Record ids are visited one by one from 1 to the highest; COALESCE turns an empty table
        // into 0, so no record is read.
        for (long long id = 1; id <= queryInt("SELECT COALESCE(MAX(id), 0) FROM EvAuditRecords"); ++id) {
            std::string line =
                queryText("SELECT printf('0x%x', operationId) FROM EvAuditRecords WHERE id = " +
                          std::to_string(id)) +
                ":";
            // Parameters are read in paramOrder from 1, and the first order with an empty text
            // ends the record.
            for (long long order = 1;; ++order) {
                const std::string where =
                    " WHERE auditId = " + std::to_string(id) + " AND paramOrder = " + std::to_string(order);
                const std::string param =
                    queryText("SELECT printf('0x%x', messageId) FROM EvAuditParams" + where);
                if (param.empty()) break;
                // Arguments are joined with '|' in argOrder, giving for example "0x5500056f(File
                // server 1|Servers|Pool)".
                line += " " + param + "(" +
                        queryText("SELECT group_concat(value, '|') FROM (SELECT value FROM EvAuditArguments" +
                                  where + " ORDER BY argOrder)") +
                        ")";
            }
            out.push_back(line);
        }
        return out;
    }
    EvArchMgrXML handler{0, nullptr};
};

TEST_F(ClientGroupAssociation, EachClientThatNowUsesThePoolIsAuditedThenTheGroup) {
    ASSERT_TRUE(handler.AssociateClientGroupToStoragePool(4, 7, "Servers", true, nullptr));
    EXPECT_EQ(
        queryText(
            "SELECT COUNT(*) FROM archStoragePoolClientGroup WHERE storagePoolId = 4 AND clientGroupId = 7"),
        "1");
    // Both client parameters land in one record, written before the separate group record.
    EXPECT_EQ(records(),
              (std::vector<std::string>{
                  "0x540001ef: 0x5500056f(File server 1|Servers|Pool) 0x5500056f(File server 2|Servers|Pool)",
                  "0x540001ef: 0x5500059e(Pool|Servers)"}));
    EXPECT_EQ(queryText("SELECT DISTINCT userId FROM EvAuditRecords"), "5");
}

TEST_F(ClientGroupAssociation, AGroupWithoutClientsWritesOnlyTheGroupRecord) {
    ASSERT_TRUE(handler.AssociateClientGroupToStoragePool(4, 8, "Empty", true, nullptr));
    EXPECT_EQ(records(), std::vector<std::string>{"0x540001ef: 0x5500059e(Pool|Empty)"});
    // With the last flag false, a second association of the same group adds no record.
    ASSERT_TRUE(handler.AssociateClientGroupToStoragePool(4, 8, "Empty", false, nullptr));
    EXPECT_EQ(records().size(), 1u) << "without the flag the group is not audited again";
}

// Group 99 is never seeded, so the call must fail with the manager's code 3 and text, and write no
// audit record.
TEST_F(ClientGroupAssociation, ARefusedAssociationKeepsTheManagersErrorAndAuditsNothing) {
    EXPECT_FALSE(handler.AssociateClientGroupToStoragePool(4, 99, "Nobody", true, nullptr));
    EXPECT_EQ(handler.m_errorCode, 3);
    EXPECT_EQ(handler.m_errorText, "Client group [99] does not exist");
    EXPECT_TRUE(records().empty());
}

}  // namespace
