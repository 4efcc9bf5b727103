// Changes and removals of the DFM storage services of snapshot copies, on the simulated DFM server: what
// the server and the relation tables hold afterwards, and that a refusing server leaves both as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseReaders.h"
#include "IsolatedHostFiles.h"
#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "core/EvArchMgr.h"
#include "db/DBtable.h"
#include "host/log/EvLogCapture.h"
#include "host/security/TWPassword.h"
#include "managers/ForcedResults.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

// Each test runs an EvArchMgr storage-service method against the simulated DFM server registered
// under kServer. It then reads two sides: the simulator's current state, through services and
// nodeKeys, and the relation tables, through queryRows and relationRows. The constructor seeds
// both sides to match, with each node key equal to an ExtNodeId string, so a change on one side
// can be checked against the other. Refusals come from per-operation entries in server.failures or
// from forced manager results. A changed fixture server only counts once dfmsim::setServer
// registers it again, and the destructor clears both kinds of failure.
const char* const kServer = "dfm-east";
// The simulated server's password. Host 6 holds only its enciphered form, so a login has to
// decipher it to match; the LoginRefused case changes the server side so the two no longer agree.
const char* const kPassword = "dfm'pw";
// The error text the manager reports when a forced manager read returns 2, as in the
// LoginUnreadable and ServiceUnreadable cases.
const char* const kDbError = "Encountered a DB error. Please check Pelgrith.log for details.";

// Policy 2 is managed by control host 6, the DFM server "dfm-east". Its snapshot copies: 1 the primary
// one, 2 made from 1, 3 cascaded from 2; they are nodes 502, 503 and 504 of the server's service 501
// (relation 1, node rows 31 to 33). Copy 4 is a snapshot copy without a service.
class StorageServiceChangeTest : public DbTest {
  protected:
    StorageServiceChangeTest() {
        putPlatformSetting("Base", "sPasswordKey",
                           "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
        char enciphered[2048];
        TWPassword cipher;
        // A zero result from encrypt fails the test, because host 6's row would otherwise store
        // whatever is left in the buffer as its password.
        EXPECT_NE(cipher.encrypt(kPassword, enciphered, sizeof enciphered), 0);
        // Host 6 starts with SMHostOption 0, which ChangesTheCopysNodeOnly expects to become 1
        // after contact. Host 12 has an empty name and empty credentials;
        // IdKeyedFormsChangeAndRemoveByIds uses it as a host without a DFM server.
        execSql(std::string("INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, "
                            "SMHostPassword, SMHostOption, ClientId) VALUES (6, 'dfm-east', 'admin', '") +
                enciphered + "', 0, 0), (12, '', '', '', 0, 0)");
        // Only node 32, which belongs to copy 2, has an SMRelationNodeInfo row, so removing copy
        // 2's node must leave that table empty. Copy 4 has no SMCopyToRelationMap row, which makes
        // it the copy without a service. The relation name follows the same pattern the creation
        // test expects for copy 5.
        execSql(R"(
            INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
                (2, 2, 2, 0, 'manager.lan', 0, 0);
            INSERT INTO archGroup (id, defaultCopy, defaultSnapCopy, name, flags) VALUES (2, 1, 1, 'Snaps', 0);
            INSERT INTO archGroupCopy (id, archGroupId, copy, name, isSnapCopy, sourceCopyId) VALUES
                (1, 2, 1, 'Primary snap', 1, 0), (2, 2, 2, 'Vault', 1, 1), (3, 2, 3, 'Mirror', 1, 2),
                (4, 2, 4, 'Spare', 1, 1);
            INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId, ReserveField1) VALUES (2, 6, 0);
            INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId, ExtRelationName)
                VALUES (1, 6, '501', 'ZN-manager_SP-2_Copy-1');
            INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, ExtNodeId) VALUES
                (31, 1, '502'), (32, 1, '503'), (33, 1, '504');
            INSERT INTO SMRelationNodeInfo (SMRelationNodeId, ResourcePools) VALUES (32, 'pool-a');
            INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, SMRelationNodeId)
                VALUES (1, 6, 1, 31), (2, 6, 1, 32), (3, 6, 1, 33);
        )");
        dfmsim::clearServers();
        server.user = "admin";
        server.password = kPassword;
        StorageServiceInfo service;
        service.storageServiceId = 501;
        service.storageServiceKey = "501";
        // The nodes are listed in the same order as rows 31 to 33, so nodes[1] is always copy 2's
        // node 503. Each node starts on pp-gold, which the failure tests check is still in place
        // afterwards.
        for (int id : {502, 503, 504}) {
            service.nodes.emplace_back();
            service.nodes.back().nodeId = id;
            service.nodes.back().nodeKey = std::to_string(id);
            service.nodes.back().provisioningPolicyKey = "pp-gold";
            service.nodes.back().provisioningPolicyName = "Gold";
        }
        server.storageServices = {service};
        // lastKey is set above every key used here, which runs from 501 to 504.
        server.lastKey = 600;
        // server stays a fixture member so that tests can add failures to it and register it
        // again.
        dfmsim::setServer(kServer, server);
    }
    // Forced results and simulated servers are cleared here so that a failure set in one test does
    // not reach the next one.
    ~StorageServiceChangeTest() override {
        dfmsim::clearServers();
        managers::clearForcedResults();
    }

    // services reads the simulator, not the fixture member, so it shows what the manager actually
    // did.
    static std::vector<StorageServiceInfo> services() { return dfmsim::serverState(kServer).storageServices; }
    // nodeKeys lists keys in service order and then node order, and is empty once no service
    // remains.
    static std::vector<std::string> nodeKeys() {
        std::vector<std::string> keys;
        for (const StorageServiceInfo& service : services())
            for (const StgSrvcNodeInfo& node : service.nodes) keys.push_back(node.nodeKey);
        return keys;
    }
    // The relation tables, to compare whole before and after a failure.
    static std::vector<std::string> relationRows() {
        std::vector<std::string> all;
        // Only ControlHostId and SMHostOption are taken from SMControlHost, so a changed host
        // option counts as a difference and the password column does not.
        for (const char* sql :
             {"SELECT * FROM SMRelation", "SELECT * FROM SMRelationNode", "SELECT * FROM SMRelationNodeInfo",
              "SELECT * FROM SMCopyToRelationMap", "SELECT ControlHostId, SMHostOption FROM SMControlHost"})
            for (const std::string& row : queryRows(sql)) all.push_back(row);
        return all;
    }
    // update always asks for policy key "pp-silver". A null tran lets the manager use its own
    // transaction; passing tran makes it work inside the caller's.
    static bool update(int copyId, bool remove, std::string& error, int& code,
                       std::vector<std::string> pools = {}, DBtran* tran = nullptr) {
        EvArchMgr mgr;
        return mgr.UpdateStorageServiceNode(copyId, remove, "pp-silver", pools, error, code, false, "", tran);
    }

    IsolatedHostFiles files{std::string("0x00000001\t0\tunused\n")};
    EvLogCapture log;
    dfmsim::DfmServer server;
};

TEST_F(StorageServiceChangeTest, ChangesTheCopysNodeOnly) {
    std::string error;
    int code = 0;
    // The pools are given in order and must come back in that order, so resourcePools[1] is
    // "pool-d".
    ASSERT_TRUE(update(2, false, error, code, {"pool-c", "pool-d"})) << error;
    const std::vector<StgSrvcNodeInfo> nodes = services().at(0).nodes;
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].provisioningPolicyKey, "pp-silver");
    // Only a key is sent, so the node's previous policy name "Gold" is not kept.
    EXPECT_EQ(nodes[1].provisioningPolicyName, "");
    ASSERT_EQ(nodes[1].resourcePools.size(), 2u);
    EXPECT_EQ(nodes[1].resourcePools[1].resourcePoolName, "pool-d");
    EXPECT_EQ(nodes[0].provisioningPolicyKey, "pp-gold");
    EXPECT_TRUE(nodes[0].resourcePools.empty());
    // The control host learnt the server's type.
    EXPECT_EQ(queryInt("SELECT SMHostOption FROM SMControlHost WHERE ControlHostId = 6"), 1);
    EXPECT_EQ(error, "");
}

TEST_F(StorageServiceChangeTest, RemovingOneOfSeveralNodesKeepsTheService) {
    std::string error;
    int code = 0;
    // Copy 2 is row 32 and key 503. Its map row, node row and node-info row all go, and relation 1
    // stays because rows 31 and 33 still belong to it.
    ASSERT_TRUE(update(2, true, error, code)) << error;
    EXPECT_EQ(nodeKeys(), (std::vector<std::string>{"502", "504"}));
    EXPECT_EQ(queryRows("SELECT ArchGroupCopyId FROM SMCopyToRelationMap"),
              (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(queryRows("SELECT SMRelationNodeId FROM SMRelationNode"),
              (std::vector<std::string>{"31", "33"}));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMRelationNodeInfo"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMRelation"), 1);
}

TEST_F(StorageServiceChangeTest, RemovingTheLastNodeDeletesTheService) {
    // This leaves copy 1 as the only node of relation 1, so removing it is the last-node case.
    execSql(
        "DELETE FROM SMCopyToRelationMap WHERE ArchGroupCopyId <> 1; DELETE FROM SMRelationNode WHERE "
        "SMRelationNodeId <> 31");
    std::string error;
    int code = 0;
    ASSERT_TRUE(update(1, true, error, code)) << error;
    EXPECT_TRUE(services().empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMRelation") + queryInt("SELECT COUNT(*) FROM SMRelationNode") +
                  queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap"),
              0);
}

// Every snapshot copy's node goes, the cascaded copy first; the service goes with its last node.
TEST_F(StorageServiceChangeTest, DeletingAllNodesOfAPolicyRemovesTheService) {
    EvArchMgr mgr;
    std::string error;
    // The first argument is policy 2, not a copy id.
    ASSERT_TRUE(mgr.DeleteStorageServiceNode(2, error, nullptr)) << error;
    EXPECT_TRUE(services().empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMRelation") + queryInt("SELECT COUNT(*) FROM SMRelationNode") +
                  queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap"),
              0);
}

TEST_F(StorageServiceChangeTest, DeletingAllNodesStopsAtTheFirstRefusal) {
    // Every call to deleteStorageServiceNode is refused, so the first one fails. All three nodes
    // and all three map rows must still be there, which shows that nothing is deleted after the
    // first refusal.
    server.failures["deleteStorageServiceNode"] = "Node is busy";
    dfmsim::setServer(kServer, server);
    EvArchMgr mgr;
    std::string error;
    EXPECT_FALSE(mgr.DeleteStorageServiceNode(2, error, nullptr));
    EXPECT_EQ(error, "Node is busy");
    EXPECT_EQ(nodeKeys().size(), 3u);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap"), 3);
}

TEST_F(StorageServiceChangeTest, CopyWithoutAServiceIsLeftAlone) {
    std::string error;
    int code = 0;
    // Copy 4 has no map row, so the call succeeds with no error and makes no connection.
    EXPECT_TRUE(update(4, false, error, code));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(dfmsim::connections().empty());

    // With ExtRelationId blank, copy 2 still has a relation but no service id. The call still
    // returns true, but it sets an error text and never connects.
    execSql("UPDATE SMRelation SET ExtRelationId = ''");
    EXPECT_TRUE(update(2, false, error, code));
    EXPECT_EQ(error, "Unable to find the Storage Service ID.");
    EXPECT_TRUE(dfmsim::connections().empty());
}

struct PeerFailure {
    const char* name;
    bool remove;
    const char* failing;  // the server operation made to fail, or a manager stand-in's
    const char* error;
};

class StorageServicePeerFailureTest : public StorageServiceChangeTest,
                                      public ::testing::WithParamInterface<PeerFailure> {};

// A refusal anywhere leaves the server and the relation tables as they were, with the caller's
// transaction as with the helper's own.
TEST_P(StorageServicePeerFailureTest, LeavesServerAndDatabaseAsTheyWere) {
    const PeerFailure& c = GetParam();
    const std::string failing = c.failing;
    // A name containing "::" forces that manager call to return 2. "gone" changes the server's
    // password so the stored credentials fail. Any other name makes that server operation refuse.
    if (failing.find("::") != std::string::npos)
        managers::forceResult(failing, 2);
    else if (failing == "gone")
        server.password = "changed";
    else
        server.failures[failing] = "Refused by the server";
    dfmsim::setServer(kServer, server);
    const std::vector<std::string> before = relationRows();
    // Each case runs twice: once with the manager's own transaction, and once inside a caller's
    // DBtran that is rolled back before the check. Both runs must keep code at 0.
    for (bool ownTransaction : {true, false}) {
        DBtran tran;
        if (!ownTransaction) ASSERT_EQ(tran.startTran(), 0);
        std::string error;
        int code = 0;
        EXPECT_FALSE(update(2, c.remove, error, code, {"pool-c"}, ownTransaction ? nullptr : &tran));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(code, 0);
        if (!ownTransaction) tran.rollbackTran();
        // With the caller's transaction, this comparison comes after the rollback, so it checks
        // what remains once the caller has undone its work.
        EXPECT_EQ(relationRows(), before);
        // The server side must be untouched as well: copy 2's node keeps pp-gold even when only
        // the modify call was refused.
        const std::vector<StgSrvcNodeInfo> nodes = services().at(0).nodes;
        EXPECT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[1].provisioningPolicyKey, "pp-gold");
    }
}

// The lambda at the end turns each case's name into the suffix of its test name. Cases with remove
// set go through deleteStorageServiceNode; the others go through the modify path.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorageServicePeerFailureTest,
    ::testing::Values(
        PeerFailure{"ListRefused", false, "storageServices", "Refused by the server"},
        PeerFailure{"ModifyRefused", false, "modifyStorageService", "Refused by the server"},
        PeerFailure{"NodeDeletionRefused", true, "deleteStorageServiceNode", "Refused by the server"},
        PeerFailure{"LoginRefused", false, "gone", "Failed to connect to DFM Server[dfm-east]"},
        PeerFailure{"LoginUnreadable", true, "ArchiveManagerKH::getDFMServerLogin", kDbError},
        PeerFailure{"ServiceUnreadable", false, "ArchiveManagerKH::getDFMStorageService", kDbError}),
    [](const ::testing::TestParamInfo<PeerFailure>& info) { return info.param.name; });

TEST_F(StorageServiceChangeTest, ServiceDeletionRefusedLeavesTheLastNode) {
    execSql(
        "DELETE FROM SMCopyToRelationMap WHERE ArchGroupCopyId <> 1; DELETE FROM SMRelationNode WHERE "
        "SMRelationNodeId <> 31");
    // The single-node setup from the last-node test is reused, but here the service deletion is
    // refused, so the node and its relation rows must stay.
    server.failures["deleteStorageService"] = "Service has datasets";
    dfmsim::setServer(kServer, server);
    const std::vector<std::string> before = relationRows();
    std::string error;
    int code = 0;
    EXPECT_FALSE(update(1, true, error, code));
    EXPECT_EQ(error, "Service has datasets");
    EXPECT_EQ(relationRows(), before);
    EXPECT_EQ(services().size(), 1u);
}

// The older id-keyed forms: the server's ids are the decimal keys the relation rows hold.
TEST_F(StorageServiceChangeTest, IdKeyedFormsChangeAndRemoveByIds) {
    EvArchMgr mgr;
    std::string error;
    std::vector<int> pools{7, 8};
    // The id-keyed form takes policy id 44 and pool ids 7 and 8 instead of keys, and it also
    // clears the policy name.
    ASSERT_TRUE(mgr.UpdateStorageServiceNode(2, false, 44, pools, error, nullptr)) << error;
    const StgSrvcNodeInfo changed = services().at(0).nodes.at(1);
    EXPECT_EQ(changed.provisioningPolicyId, 44);
    EXPECT_EQ(changed.provisioningPolicyName, "");
    ASSERT_EQ(changed.resourcePools.size(), 2u);
    EXPECT_EQ(changed.resourcePools[1].resourcePoolId, 8);

    // Copy 3's node 504 goes, and 502 and 503 stay.
    ASSERT_TRUE(mgr.UpdateStorageServiceNode(3, true, 0, pools, error, nullptr)) << error;
    EXPECT_EQ(nodeKeys(), (std::vector<std::string>{"502", "503"}));

    // The state is reloaded from the simulator because the fixture member still lists node 504;
    // registering that stale copy would bring the removed node back.
    server = dfmsim::serverState(kServer);
    server.failures["deleteStorageService"] = "Refused by the server";
    dfmsim::setServer(kServer, server);
    // DeleteStorageService takes a control host id and a service id, here host 6 and service 501.
    EXPECT_FALSE(mgr.DeleteStorageService(6, 501, error, nullptr));
    EXPECT_EQ(error, "Refused by the server");
    server.failures.clear();
    dfmsim::setServer(kServer, server);
    EXPECT_TRUE(mgr.DeleteStorageService(6, 501, error, nullptr)) << error;
    EXPECT_TRUE(services().empty());
    EXPECT_TRUE(mgr.DeleteStorageService(12, 501, error, nullptr));  // a host without a DFM server
}

TEST_F(StorageServiceChangeTest, IdKeyedCreationAddsANodeAndRecordsIt) {
    EvArchMgr mgr;
    std::vector<int> pools{7};
    int relationId = 0, controlHostId = 0, serviceId = 0, nodeId = 0;
    std::string name, error;
    // Copy 4 from copy 2, whose node belongs to service 501.
    ASSERT_TRUE(mgr.CreateStorageServiceNode(2, "Snaps", 4, "Spare", false, false, 2, 44, pools, relationId,
                                             controlHostId, serviceId, name, nodeId, error, nullptr))
        << error;
    // The new copy joins the relation of copy 2's node, so the call returns relation 1 on host 6
    // with service 501.
    EXPECT_EQ(relationId, 1);
    EXPECT_EQ(controlHostId, 6);
    EXPECT_EQ(serviceId, 501);
    const StgSrvcNodeInfo added = services().at(0).nodes.back();
    EXPECT_EQ(added.nodeId, nodeId);
    EXPECT_EQ(added.provisioningPolicyId, 44);
    // SetStorageServiceNode writes the node row and map row for copy 4. The query then checks that
    // ExtNodeId holds the returned node id, that OrigZNId is 2, and that the relation is 1.
    ASSERT_TRUE(
        mgr.SetStorageServiceNode(4, relationId, controlHostId, serviceId, name, nodeId, error, nullptr))
        << error;
    EXPECT_EQ(
        queryRows("SELECT n.ExtNodeId, n.OrigZNId, m.SMRelationId FROM SMCopyToRelationMap m JOIN "
                  "SMRelationNode n ON n.SMRelationNodeId = m.SMRelationNodeId WHERE m.ArchGroupCopyId = 4"),
        (std::vector<std::string>{std::to_string(nodeId) + "|2|1"}));

    // A copy of a source without a service gets a service of its own, named after the Zonera.
    execSql("DELETE FROM SMCopyToRelationMap WHERE ArchGroupCopyId = 4");
    // These are reset so that a result of 0 shows no existing relation was found, since source
    // copy 4 has just lost its map row.
    relationId = controlHostId = 0;
    ASSERT_TRUE(mgr.CreateStorageServiceNode(2, "Snaps", 5, "Fresh", false, false, 4, 45, pools, relationId,
                                             controlHostId, serviceId, name, nodeId, error, nullptr))
        << error;
    // A relationId of 0 means no SMRelation row exists yet; SetStorageServiceNode then adds one
    // whose ExtRelationId is the new service id, which the check at the end confirms.
    EXPECT_EQ(relationId, 0);
    EXPECT_EQ(name, "ZN-manager_SP-2_Copy-5");
    EXPECT_EQ(services().back().storageServiceId, serviceId);
    ASSERT_TRUE(
        mgr.SetStorageServiceNode(5, relationId, controlHostId, serviceId, name, nodeId, error, nullptr))
        << error;
    EXPECT_EQ(
        queryText("SELECT ExtRelationId FROM SMRelation WHERE ExtRelationName = 'ZN-manager_SP-2_Copy-5'"),
        std::to_string(serviceId));
}

}  // namespace
