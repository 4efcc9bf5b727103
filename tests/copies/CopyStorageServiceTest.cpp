// The storage service of a new snapshot copy that names resource pools, on the simulated DFM server: what
// a creation leaves on the server and in the relation tables, and that a failure takes the copy (and a
// service made for it) away again. Below, the storage-service calls on their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "PlatformSettingRows.h"
#include "core/EvArchMgr.h"
#include "host/security/TWPassword.h"
#include "managers/ForcedResults.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

// Handler name given to send for every creation in this file.
constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";
// The same password is enciphered into control host 6's row and expected by the simulated server,
// so a login succeeds only if the stored value yields it again.
const char* const kPassword = "dfm'pw";
const char* const kServer = "dfm-east";
// The text that opens the answer when the copy was removed again after its service failed.
const char* const kCreatedThenDeleted = "This new copy has been created then deleted. ";

// Policy 1 is managed by control host 6, the DFM server "dfm-east" (a 7-mode server whose type the
// database does not know yet), with a second host 9, so datasets are made for it. Copy 1 is its default
// snapshot copy; copy 2 is node 31 of the server's storage service "501" (relation 1).
class StorageServiceTest : public CopyWorldTest {
  protected:
    StorageServiceTest() {
        // The key setting is written before the password below is enciphered.
        putPlatformSetting("Base", "sPasswordKey",
                           "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
        char enciphered[2048];
        TWPassword cipher;
        // A zero result would mean no ciphertext, and the host row would then hold nothing usable.
        EXPECT_NE(cipher.encrypt(kPassword, enciphered, sizeof enciphered), 0);
        // Host 9 is the second host named through ReserveField1; host 12 has an empty name and
        // serves the delete case where no server is contacted.
        execSql(std::string(
                    "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, SMHostPassword, "
                    "SMHostOption, ClientId) VALUES (6, 'dfm-east', 'admin', '") +
                enciphered + "', 0, 0), (9, 'dfm-west', '', '', 0, 0), (12, '', '', '', 0, 0)");
        execSql(R"(
            INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId, ReserveField1) VALUES (2, 6, 9);
            UPDATE archGroup SET defaultSnapCopy = 1 WHERE id = 2;
            INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId, ExtRelationName)
                VALUES (1, 6, '501', 'ZN-manager_SP-2_Copy-2');
            INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, ExtNodeId) VALUES (31, 1, '502');
            INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, SMRelationNodeId)
                VALUES (2, 6, 1, 31);
        )");
        // The simulator is cleared first, so no server left behind by another test can be seen.
        dfmsim::clearServers();
        server.user = "admin";
        server.password = kPassword;
        StorageServiceInfo existing;
        existing.storageServiceKey = "501";
        // Service 501 with node 502 matches relation 1 and node 31 in the database, so copy 2
        // already belongs to it.
        existing.nodes.emplace_back();
        existing.nodes.back().nodeKey = "502";
        server.storageServices = {existing};
        // The next keys start above 600, clear of the keys 501 and 502 already in use.
        server.lastKey = 600;
        dfmsim::setServer(kServer, server);
    }
    // Clearing again keeps this server from leaking into later tests.
    ~StorageServiceTest() override { dfmsim::clearServers(); }

    // A request for snapshot copy "Tertiary" from copy `sourceCopyId` with two pools and vFiler "vf-1".
    static App::CreateStoragePolicyCopyReq provisionedRequest(int sourceCopyId,
                                                              const std::string& vFiler = "vf-1") {
        // The second pool has an empty id; the checks below show that it is dropped, leaving
        // pool-a;pool-b.
        App::CreateStoragePolicyCopyReq request = createRequest();
        App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
        copy.isSnapCopy.set(1);
        copy.sourceCopy.edit().copyId.set(sourceCopyId);
        copy.provisioningPolicyId.set("pp-gold");
        copy.resourcePools.add().poolId.set("pool-a");
        copy.resourcePools.add().poolId.set("");
        copy.resourcePools.add().poolId.set("pool-b");
        copy.vfilerName.set(vFiler);
        return request;
    }
    // arrange edits only the fixture's copy of the server; restate pushes that copy to the
    // simulator.
    void restate() { dfmsim::setServer(kServer, server); }
    static std::vector<StorageServiceInfo> services() { return dfmsim::serverState(kServer).storageServices; }
    // The name is pasted into the SQL; it is only ever called with literal names.
    static int copiesNamed(const char* name) {
        return queryInt(std::string("SELECT COUNT(*) FROM archGroupCopy WHERE name = '") + name + "'");
    }

    dfmsim::DfmServer server;
};

TEST_F(StorageServiceTest, CopyFromTheDefaultSnapshotCopyGetsAServiceOfItsOwnWithItsDataset) {
    std::string xml;
    // Source copy 1 is the policy's default snapshot copy, which takes the new-service path.
    ASSERT_TRUE(send(kCreate, provisionedRequest(1), xml)) << xml;

    const std::vector<StorageServiceInfo> now = services();
    ASSERT_EQ(now.size(), 2u);
    // now[0] is the existing service 501, and the one made for copy 4 follows it.
    const StorageServiceInfo& made = now[1];
    EXPECT_EQ(made.storageServiceName, "ZN-manager_SP-2_Copy-4");
    EXPECT_EQ(
        made.description,
        "Storage Service created by Brackwell for Zonera [manager.lan] Storage Policy [Daily backups] Copy "
        "[Tertiary].");
    ASSERT_EQ(made.nodes.size(), 1u);
    const StgSrvcNodeInfo& node = made.nodes[0];
    EXPECT_EQ(node.value, 1);  // neither a mirror nor the primary snapshot copy
    EXPECT_EQ(node.provisioningPolicyKey, "pp-gold");
    // Three pools were requested; the empty id leaves two.
    ASSERT_EQ(node.resourcePools.size(), 2u);
    EXPECT_EQ(node.resourcePools[1].resourcePoolName, "pool-b");
    ASSERT_EQ(made.dataSets.size(), 1u);
    // The dataset name must begin with the new service's key and the copy id, for example
    // "ZN-manager_SS-<key>_SPC-4".
    EXPECT_EQ(made.dataSets[0].dataSetName.rfind("ZN-manager_SS-" + made.storageServiceKey + "_SPC-4", 0),
              0u);
    EXPECT_EQ(node.text, "vf-1");  // the dataset's destination on a 7-mode server

    // One joined row per copy: host 6, the new service's key and name, the node key, OrigZNId 2,
    // the vFiler and the pools joined by ';'.
    EXPECT_EQ(
        rows("SELECT r.ControlHostId, r.ExtRelationId, r.ExtRelationName, n.ExtNodeId, n.OrigZNId, "
             "n.vFiler, i.ResourcePools FROM SMCopyToRelationMap m JOIN SMRelation r ON r.SMRelationId = "
             "m.SMRelationId JOIN SMRelationNode n ON n.SMRelationNodeId = m.SMRelationNodeId JOIN "
             "SMRelationNodeInfo i ON i.SMRelationNodeId = n.SMRelationNodeId WHERE m.ArchGroupCopyId = 4"),
        (std::vector<std::string>{"6|" + made.storageServiceKey + "|ZN-manager_SP-2_Copy-4|" + node.nodeKey +
                                  "|2|vf-1|pool-a;pool-b"}));
    EXPECT_EQ(rows("SELECT ExtDataSetId FROM SMDataSet WHERE SMRelationId = "
                   "(SELECT SMRelationId FROM SMCopyToRelationMap WHERE ArchGroupCopyId = 4)"),
              (std::vector<std::string>{made.dataSets[0].dataSetKey}));
    // The control host learnt the server's type.
    EXPECT_EQ(queryInt("SELECT SMHostOption FROM SMControlHost WHERE ControlHostId = 6"), 1);
    // A successful creation writes a single audit record.
    EXPECT_EQ(auditRecords().size(), 1u);
}

TEST_F(StorageServiceTest, CopyFromAnotherCopyBecomesANodeOfThatCopysService) {
    std::string xml;
    // An empty vFiler name is passed, since this path makes no dataset to carry it.
    ASSERT_TRUE(send(kCreate, provisionedRequest(2, ""), xml)) << xml;

    const std::vector<StorageServiceInfo> now = services();
    ASSERT_EQ(now.size(), 1u);
    ASSERT_EQ(now[0].nodes.size(), 2u);
    EXPECT_EQ(now[0].nodes[1].provisioningPolicyKey, "pp-gold");
    EXPECT_TRUE(now[0].dataSets.empty());  // only a copy of the default snapshot copy gets a dataset
    EXPECT_EQ(rows("SELECT m.SMRelationId, n.ExtNodeId FROM SMCopyToRelationMap m JOIN SMRelationNode n "
                   "ON n.SMRelationNodeId = m.SMRelationNodeId WHERE m.ArchGroupCopyId = 4"),
              (std::vector<std::string>{"1|" + now[0].nodes[1].nodeKey}));
    // The node joins relation 1, so no new relation row is added.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMRelation"), 1);
}

TEST_F(StorageServiceTest, CopyWithoutResourcePoolsNeverReachesTheServer) {
    App::CreateStoragePolicyCopyReq request = provisionedRequest(1);
    // With no pools at all the creation still succeeds, but it contacts no server and maps
    // nothing.
    request.copyInfo.edit().resourcePools.edit().clear();
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    EXPECT_TRUE(dfmsim::connections().empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap WHERE ArchGroupCopyId = 4"), 0);
}

struct FailureCase {
    const char* name;
    std::function<void(dfmsim::DfmServer&)> arrange;
    int sourceCopyId;
    // The full text after the '|' of the answer.
    std::string text;     // the answer's text
    bool copyRemains;     // deleteCopy refused
    // Every case expects 1: a service made for copy 4 is removed, and service 501 stays.
    size_t servicesLeft;  // on the DFM server afterwards
};

class StorageServiceFailureTest : public StorageServiceTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, the answer is an error (never code 0), nothing after the step is done, and a service
// made for the copy does not outlive it.
TEST_P(StorageServiceFailureTest, CopyIsDeletedAgainWithTheServiceMadeForIt) {
    const FailureCase& c = GetParam();
    // arrange may also force results or add triggers, and these act without restate.
    c.arrange(server);
    restate();
    std::string xml;
    EXPECT_FALSE(send(kCreate, provisionedRequest(c.sourceCopyId), xml));
    const std::string answer = genericAnswer(xml);
    // The text after the first '|' is compared whole, and the code before it must not be "0".
    EXPECT_EQ(answer.substr(answer.find('|') + 1), c.text);
    EXPECT_NE(answer.substr(0, answer.find('|')), "0");
    EXPECT_EQ(copiesNamed("Tertiary"), c.copyRemains ? 1 : 0);
    EXPECT_EQ(services().size(), c.servicesLeft);
    // The copy was committed with its creation's record before the service failed; no alert is sent.
    EXPECT_EQ(auditRecords().size(), 1u);
    EXPECT_TRUE(alerts().empty());
}

// Each case breaks one step: server refusal, a changed password so the login fails, a refused node
// or dataset, a forced vFiler or deleteCopy result, or a trigger that aborts the node insert.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorageServiceFailureTest,
    ::testing::Values(
        FailureCase{"ServerRefusesTheService",
                    [](auto& s) { s.failures["createStorageService"] = "No space in pool-a"; }, 1,
                    std::string(kCreatedThenDeleted) + "No space in pool-a", false, 1},
        FailureCase{"ServerDoesNotAnswer", [](auto& s) { s.password = "changed"; }, 1,
                    std::string(kCreatedThenDeleted) + "Failed to connect to DFM Server[dfm-east]", false, 1},
        FailureCase{"NodeRefused", [](auto& s) { s.failures["addStorageServiceNode"] = "Node refused"; }, 2,
                    std::string(kCreatedThenDeleted) +
                        "Error in adding a secondary node. Please check Pelgrith.log for details.",
                    false, 1},
        FailureCase{"DatasetRefused", [](auto& s) { s.failures["createDataset"] = "No dataset"; }, 1,
                    kCreatedThenDeleted, false, 1},
        FailureCase{"VFilerNotStored",
                    [](auto&) { managers::forceResult("ArchiveManagerKH::setVFilerNameForCopy", 2); }, 1,
                    kCreatedThenDeleted, false, 1},
        FailureCase{"RowsNotStored",
                    [](auto&) {
                        // The trigger aborts every insert into SMRelationNode, so the service
                        // exists on the server but its rows cannot be stored.
                        execSql(
                            "CREATE TRIGGER refuseNode BEFORE INSERT ON SMRelationNode "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
                    },
                    1,
                    std::string(kCreatedThenDeleted) +
                        "Unable to save storage service node information in Keelhall database. Please check "
                        "Pelgrith.log for details.",
                    false, 1},
        FailureCase{"CopyCannotBeDeleted",
                    [](auto& s) {
                        s.failures["createStorageService"] = "No space in pool-a";
                        // With the deletion forced to fail, the copy stays, and the answer asks
                        // for a manual deletion instead of using the created-then-deleted text.
                        managers::forceResult("ArchiveManagerKH::deleteCopy", 2);
                    },
                    1, "Please delete this new copy. No space in pool-a", true, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The service and its rows are made, but the server type cannot be read back: the copy stays, and the
// answer is still an error with a code of its own.
TEST_F(StorageServiceTest, UnreadableServerTypeKeepsTheCopyAndAnswersAnError) {
    // Once the dataset is recorded, the policy loses its control host, so the login cannot be read again.
    execSql("CREATE TRIGGER loseHost AFTER INSERT ON SMDataSet BEGIN DELETE FROM ArchGroupControlHost; END");
    // The trigger runs after the dataset row is stored, so every step before the type lookup has
    // already succeeded.
    std::string xml;
    EXPECT_FALSE(send(kCreate, provisionedRequest(1), xml));
    EXPECT_EQ(genericAnswer(xml).substr(genericAnswer(xml).find('|') + 1), "Failed to get dfmType.");
    EXPECT_NE(genericAnswer(xml).substr(0, 2), "0|");
    // Unlike the failures above, the copy is not deleted.
    EXPECT_EQ(copiesNamed("Tertiary"), 1);
}

struct DeleteCase {
    const char* name;
    int controlHostId;
    const char* serviceKey;
    bool result;
    const char* error;
    size_t servicesLeft;
    // How many server connections the simulator saw.
    size_t connections;
};

class DeleteStorageServiceTest : public StorageServiceTest,
                                 public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteStorageServiceTest, DeletesOnTheServerOfTheControlHost) {
    const DeleteCase& c = GetParam();
    EvArchMgr mgr;
    std::string error;
    // Success is returned together with an error string that is empty on success.
    EXPECT_EQ(mgr.DeleteStorageService(c.controlHostId, c.serviceKey, error, nullptr), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(services().size(), c.servicesLeft);
    EXPECT_EQ(dfmsim::connections().size(), c.connections);
}

// Host 12, which has no server name, succeeds without any connection; unknown host 44 fails before
// connecting; an unknown key connects and then reports the service as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteStorageServiceTest,
    ::testing::Values(DeleteCase{"Deleted", 6, "501", true, "", 0, 1},
                      DeleteCase{"UnknownService", 6, "999", false, "Storage service [999] does not exist", 1,
                                 1},
                      DeleteCase{"HostWithoutServer", 12, "501", true, "", 1, 0},
                      DeleteCase{"UnknownHost", 44, "501", false,
                                 "Encountered a DB error. Please check Pelgrith.log for details.", 1, 0}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

TEST_F(StorageServiceTest, DeletionIsRoutedThroughTheArrayControllerOfTheControlHost) {
    // A client id on the control host makes the calls route through that client, as the
    // connection's routingClientId shows.
    execSql("UPDATE SMControlHost SET ClientId = 150 WHERE ControlHostId = 6");
    EvArchMgr mgr;
    std::string error;
    EXPECT_TRUE(mgr.DeleteStorageService(6, "501", error, nullptr)) << error;
    ASSERT_EQ(dfmsim::connections().size(), 1u);
    EXPECT_EQ(dfmsim::connections()[0].routingClientId, 150u);
    EXPECT_TRUE(log.contains("Using ArrayController [clientId:150] for routing DFMServer calls"));
}

TEST_F(StorageServiceTest, MirrorCopyIsANodeOfTypeTwo) {
    EvArchMgr mgr;
    std::vector<std::string> pools{"pool-a"};
    int relationId = 0, controlHostId = 0, dfmType = 0, errorCode = 0;
    std::string key, name, nodeKey, volume, error;
    // The outputs are found from the relation rows that the fixture maps to copy 2: relation 1,
    // host 6 and service 501.
    ASSERT_TRUE(mgr.CreateStorageServiceNode(2, "Daily backups", 4, "Mirror", true, true, 2, "pp-gold", pools,
                                             relationId, controlHostId, key, name, nodeKey, dfmType, "",
                                             volume, error, errorCode, nullptr))
        << error;
    EXPECT_EQ(relationId, 1);
    EXPECT_EQ(controlHostId, 6);
    EXPECT_EQ(key, "501");
    // The added node is the last one in service 501, and its value is 2.
    EXPECT_EQ(services()[0].nodes.back().value, 2);
    EXPECT_EQ(services()[0].nodes.back().nodeKey, nodeKey);
}

// A copy whose source has no service, of a policy without a control host: nothing is asked of a server.
TEST_F(StorageServiceTest, PolicyWithoutControlHostIsADatabaseError) {
    // The map rows are removed and policy 2's control-host row is moved to policy 5, so policy 2
    // has no host to find.
    execSql("DELETE FROM SMCopyToRelationMap; UPDATE ArchGroupControlHost SET ArchGroupId = 5");
    EvArchMgr mgr;
    std::vector<std::string> pools{"pool-a"};
    int relationId = 0, controlHostId = 0, dfmType = 0, errorCode = 0;
    std::string key, name, nodeKey, volume, error;
    EXPECT_FALSE(mgr.CreateStorageServiceNode(2, "Daily backups", 4, "Tertiary", false, false, 2, "pp-gold",
                                              pools, relationId, controlHostId, key, name, nodeKey, dfmType,
                                              "", volume, error, errorCode, nullptr));
    EXPECT_EQ(error, "Encountered a DB error. Please check Pelgrith.log for details.");
    // The failure stops before any server is asked: service 501 is still the only service.
    EXPECT_EQ(services().size(), 1u);
}

// ---- The copy update's storage-service step ----

App::UpdateStoragePolicyCopyReq poolUpdate(int copyId, const std::string& copyName) {
    // The update runs as user 1 on policy 2, with new values for the provisioning policy, the pool
    // and the vFiler that the test below checks.
    App::UpdateStoragePolicyCopyReq request;
    request.header.edit().user.edit().userId.set(1);
    App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
    copy.copy.edit().storagePolicyId.set(2);
    copy.copy.edit().copyId.set(copyId);
    copy.copy.edit().copyName.set(copyName);
    copy.provisioningPolicyId.set("pp-silver");
    copy.resourcePools.add().poolId.set("pool-c");
    copy.vfilerName.set("vf-2");
    return request;
}

TEST_F(StorageServiceTest, AnUpdateNamingPoolsChangesTheCopysNodeAndStoresItsVFiler) {
    std::string xml;
    // Copy 2 maps to node 502 of service 501 through node row 31.
    ASSERT_TRUE(send("onMsgUpdateArchiveGroupCopy", poolUpdate(2, "Offsite"), xml)) << xml;
    const std::vector<StgSrvcNodeInfo> nodes = dfmsim::serverState(kServer).storageServices.at(0).nodes;
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].provisioningPolicyKey, "pp-silver");
    ASSERT_EQ(nodes[0].resourcePools.size(), 1u);
    // The vFiler is stored in the copy's own node row, 31.
    EXPECT_EQ(rows("SELECT vFiler FROM SMRelationNode WHERE SMRelationNodeId = 31"), std::vector<std::string>{"vf-2"});
}

TEST_F(StorageServiceTest, APrimarySnapshotCopyWithoutItsServiceRecordIsRefusedNotSilentlySkipped) {
    const std::string before = databaseRows();
    // A manager of its own lets the error code be read after the send.
    EvArchMgrXML mgr(0, nullptr);
    std::string xml;
    App::UpdateStoragePolicyCopyReq request = poolUpdate(1, "Primary");
    // delayDays is changed too; the unchanged database shows that this part is not applied either.
    request.copyInfo.edit().delayDays.set(5);
    EXPECT_FALSE(send(mgr, "onMsgUpdateArchiveGroupCopy", request, xml));
    EXPECT_EQ(mgr.m_errorCode, 0x230006EB);
    EXPECT_EQ(databaseRows(), before);
}

}  // namespace
