// Provisioning policies and resource pools of a snapshot copy on the policy's simulated DFM server: the
// lookup that turns the request's names into the server's ids, and the console's query that lists them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformSettingRows.h"
#include "ValidationWorld.h"
#include "host/security/TWPassword.h"
#include "managers/ForcedResults.h"
#include "messages/App/ResourcePools.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolReq.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolResp.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

// The server's password key, put in as the Base setting sPasswordKey before the fixture enciphers
// the DFM login, so the stored SMHostPassword row is written under this key.
const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
// Holds a single quote, yet only its enciphered form is spliced into SQL text; the login test also
// checks that this plain text never appears in the log.
const char* const kPassword = "s3cret'pw";

// Builds a pool as the simulated server lists it: the numeric id, the text key the lookup returns,
// and the name a request is matched against.
ResourcePoolInfo pool(int id, const char* key, const char* name) {
    ResourcePoolInfo p;
    p.resourcePoolId = id;
    p.resourcePoolKey = key;
    p.resourcePoolName = name;
    return p;
}

// Same shape for a policy; the numericId and policyId of the console's response come from id and
// key.
ProvisioningPolicyInfo provisioningPolicy(int id, const char* key, const char* name) {
    ProvisioningPolicyInfo p;
    p.provisioningPolicyId = id;
    p.provisioningPolicyIdText = key;
    p.provisioningPolicyName = name;
    return p;
}

// Policy 1 is managed by control host 6, the DFM server "dfm-east"; copy 2 is node "502" of its storage
// service "ss1" (local node row 5) and provisions from pool "ra" with the policy "pp2"; node "5" of the
// service (another copy) uses "rb": a lookup by the local row id finds the wrong node.
class Provisioning : public ValidationTest {
  protected:
    Provisioning() {
        putPlatformSetting("Base", "sPasswordKey", kKey);
        char enciphered[2048];
        TWPassword cipher;
        // A zero result from encrypt fails the test; the enciphered text is then written into host
        // 6's SMHostPassword column.
        EXPECT_NE(cipher.encrypt(kPassword, enciphered, sizeof enciphered), 0);
        // Host 6 is the DFM server, and its ClientId 0 means its calls are not routed through an
        // array controller; host 8, with array id "array-1", serves the server-id test and the
        // clustered vfiler name.
        execSql(std::string(
                    "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, SMHostPassword, "
                    "SMHostOption, SMArrayId, ClientId) VALUES (6, 'dfm-east', 'admin', '") +
                enciphered + "', 1, '', 0), (8, 'svm-1', '', '', 0, 'array-1', 0)");
        // Ties storage policy 2 to host 6; once this row is deleted, the login lookup fails with a
        // DB error.
        execSql(
            "INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId, ReserveField1) VALUES (2, 6, 0)");
        execSql("INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId) VALUES (1, 6, 'ss1')");
        execSql(
            "INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, ExtNodeId, vFiler, vFilerId) VALUES "
            "(5, 1, '502', 'vf-east', 8)");
        // Only copy 2 is mapped to a relation node, so a query for copy 1 answers with the
        // server's lists and no in-use flags.
        execSql(
            "INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, "
            "SMRelationNodeId) "
            "VALUES (2, 6, 1, 5)");
        // Pool keys are separated by ";" and the empty field between them is skipped: the
        // clustered query turns "rc;;ra" into PoolC then PoolA, both in use with numericId 0.
        execSql("INSERT INTO SMRelationNodeInfo (SMRelationNodeId, ResourcePools) VALUES (5, 'rc;;ra')");

        // The login must match host 6's user and its deciphered password; setting another password
        // later makes the connection fail.
        server.user = "admin";
        server.password = kPassword;
        server.provisioningPolicies = {provisioningPolicy(21, "pp1", "Gold"),
                                       provisioningPolicy(22, "pp2", "Silver")};
        server.resourcePools = {pool(11, "ra", "PoolA"), pool(12, "rb", "PoolB"), pool(13, "rc", "PoolC")};
        StorageServiceInfo service;
        service.storageServiceKey = "ss1";
        service.storageServiceName = "Snap service";
        StgSrvcNodeInfo copyNode;
        copyNode.nodeKey = "502";
        copyNode.provisioningPolicyIdText = "pp2";
        // The node whose key matches ExtNodeId "502": its pool ra and policy pp2 are the ones
        // flagged in use for copy 2 and merged into its lookups.
        copyNode.resourcePools = {pool(11, "ra", "PoolA")};
        StgSrvcNodeInfo otherNode;
        otherNode.nodeKey = "5";
        otherNode.provisioningPolicyIdText = "pp1";
        otherNode.resourcePools = {pool(12, "rb", "PoolB")};
        service.nodes = {copyNode, otherNode};
        server.storageServices = {service};
        // Registered under host 6's SMHostName; the tests edit server and call setServer again
        // before expecting a changed answer.
        dfmsim::setServer("dfm-east", server);
    }

    // found is the handler's return; policyId goes in as given and comes back filled from the
    // policy name; pools holds the resulting pool keys in order.
    struct Lookup {
        bool found = false;
        std::string policyId;
        std::vector<std::string> pools;
    };
    // The lookup for copy 2 of policy 1; each requested pool is "name" or "-name" (operation 2: remove).
    Lookup lookup(const std::string& policyName, std::vector<std::string> requested, bool replace,
                  std::string policyIdIn = "") {
        xj::List<App::ResourcePools> pools;
        for (const std::string& r : requested) {
            App::ResourcePools& entry = pools.add();
            // The empty check keeps r[0] from reading an empty name, which stays an add of an
            // empty name that the handler skips.
            const bool remove = !r.empty() && r[0] == '-';
            entry.poolName.set(remove ? r.substr(1) : r);
            entry.operation.set(remove ? 2 : 1);
        }
        Lookup result;
        result.policyId = policyIdIn;
        // Returns false and logs on an unknown policy or pool name, a failed login or a failed
        // pool listing, as the tests below trace.
        result.found = handler.getProivionPolicyAndResourcePoolInfo(2, 2, policyName, result.policyId, pools,
                                                                    result.pools, replace);
        return result;
    }

    // The console's query for a copy of policy 1, as its text response.
    std::string query(int copyId) {
        VUZez::ListProvisionPolicyAndResourcePoolReq request;
        request.storagePolicyId.set(2);
        request.copyId.set(copyId);
        // One string carries the request text in and the handler's response text out, which is
        // what the caller compares.
        std::string xml = toText(request);
        MessageInfo envelope;
        envelope.userId = 1;
        EvArchMgr manager;
        // A nonzero handler result fails the test; errors from the server still come back inside
        // the response's errorInfo.
        EXPECT_EQ(manager.HandleArchMgrXmlMsg(&envelope, 0, 0, 0, 0xdfc11c6, xml), 0);
        return xml;
    }

    // The fixture's own description of the simulated server; tests edit it and register it again
    // to change what the server answers.
    dfmsim::DfmServer server;
};

TEST_F(Provisioning, RequestedPoolsMergeWithThoseTheCopyUses) {
    const struct {
        const char* name;
        std::vector<std::string> requested;
        bool replace;
        std::vector<std::string> pools;
    } cases[] = {
        {"nothing requested keeps the copy's pools", {}, false, {"ra"}},
        {"requested pools first, then the copy's others", {"PoolC", "poolb"}, false, {"rc", "rb", "ra"}},
        {"a pool the copy uses is removed", {"-PoolA", "PoolB"}, false, {"rb"}},
        {"removing a pool the copy does not use changes nothing", {"-PoolC"}, false, {"ra"}},
        {"a pool without a name is skipped", {"", "PoolB"}, false, {"rb", "ra"}},
        {"replacing: exactly the requested pools, a removal added like any other",
         {"PoolC", "-PoolB"},
         true,
         {"rc", "rb"}},
    };
    // Traced for the second case: PoolC and poolb match rc and rb, names compared without case,
    // and the copy's ra follows because it was not requested; with replace, the copy's ra is
    // dropped and "-PoolB" still adds rb.
    for (const auto& c : cases) {
        const Lookup result = lookup("", c.requested, c.replace);
        EXPECT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.pools, c.pools) << c.name;
    }
    EXPECT_EQ(handler.m_errorCode, 0) << "the lookup only logs";
}

TEST_F(Provisioning, TheProvisioningPolicyByNameInAnyCase) {
    // The key pp2 is found from "silver", so policy names match without case.
    EXPECT_EQ(lookup("silver", {}, false).policyId, "pp2");
    EXPECT_EQ(lookup("", {}, false, "as given").policyId, "as given") << "no name, no lookup";
    EXPECT_FALSE(lookup("Bronze", {}, false).found);
    EXPECT_TRUE(log.contains("Invalid provisioning policy [Bronze]."));
    // An unknown pool fails the lookup even when no policy name is given.
    EXPECT_FALSE(lookup("", {"PoolZ"}, false).found);
    EXPECT_TRUE(log.contains("Invalid resource pool [PoolZ]."));
}

TEST_F(Provisioning, TheServerIsReachedWithThePolicysLoginOrNotAtAll) {
    EXPECT_TRUE(lookup("", {}, false).found);
    ASSERT_EQ(dfmsim::connections().size(), 2u) << "the lookup's and the query's connections";
    // Host 6 starts with ClientId 0, so no routing client is used.
    EXPECT_EQ(dfmsim::connections()[0].routingClientId, 0u);

    // Through the control host's array controller, unless that is this server itself (client 2).
    execSql("UPDATE SMControlHost SET ClientId = 150 WHERE ControlHostId = 6");
    EXPECT_TRUE(lookup("", {}, false).found);
    EXPECT_EQ(dfmsim::connections().back().routingClientId, 150u);
    EXPECT_TRUE(log.contains("Using ArrayController [clientId:150] for routing DFMServer calls"));
    // Client 2 is the management server in the world, so routing falls back to 0, as if no
    // controller were set.
    execSql("UPDATE SMControlHost SET ClientId = 2 WHERE ControlHostId = 6");
    EXPECT_TRUE(lookup("", {}, false).found);
    EXPECT_EQ(dfmsim::connections().back().routingClientId, 0u);

    // The simulated server answers the pool listing with this failure text; the handler logs it
    // and a lookup that requests a pool fails.
    server.failures["resourcePools"] = "pool listing broken";
    dfmsim::setServer("dfm-east", server);
    EXPECT_FALSE(lookup("", {"PoolA"}, false).found);
    EXPECT_TRUE(log.contains("DFMResourcePoolList error: pool listing broken"));

    // A login that no longer matches the deciphered stored password makes the connection fail.
    server.password = "other";
    dfmsim::setServer("dfm-east", server);
    EXPECT_FALSE(lookup("", {}, false).found);
    EXPECT_TRUE(log.contains("Failed to connect to OCUM[dfm-east]."));

    // With storage policy 2 linked to no control host, the login cannot be read and the lookup
    // fails.
    execSql("DELETE FROM ArchGroupControlHost");
    EXPECT_FALSE(lookup("", {}, false).found);
    EXPECT_TRUE(log.contains("DB error [100] in getDFMServerLogin() for storagePolicyId [2]."));
    EXPECT_FALSE(log.contains(kPassword)) << "the server's password is never logged";
}

TEST_F(Provisioning, ASnapshotManagementServerById) {
    int id = 0;
    // Names are matched against SMHostName; "svm-1" gives id 8, and each failure below sets id to
    // -1.
    EXPECT_TRUE(handler.getDfmServerId("svm-1", id));
    EXPECT_EQ(id, 8);
    EXPECT_FALSE(handler.getDfmServerId("DFM-EAST", id)) << "the name must match exactly";
    EXPECT_EQ(id, -1);
    // A forced result of 5 from the snapshot-info listing makes even the exact name fail; the
    // fixture's destructor clears it.
    managers::forceResult("TWSnapInfo::getSnapInfoList", 5);
    id = 0;
    EXPECT_FALSE(handler.getDfmServerId("dfm-east", id));
    EXPECT_EQ(id, -1);
}

TEST_F(Provisioning, TheConsoleListsTheServersPoliciesAndPoolsWithThoseOfTheCopy) {
    // For copy 2, node "502" marks pp2 and ra in use and the vfiler comes from its SMRelationNode
    // row; dfmType is the server's, 1 here.
    EXPECT_EQ(query(2),
              "<ListProvisionPolicyAndResourcePoolResp dfmType=\"1\"><errorInfo outcome=\"1\"/>"
              "<provisionPolicies name=\"Gold\" policyId=\"pp1\" numericId=\"21\" inUse=\"0\"/>"
              "<provisionPolicies name=\"Silver\" policyId=\"pp2\" numericId=\"22\" inUse=\"1\"/>"
              "<resourcePools name=\"PoolA\" poolId=\"ra\" numericId=\"11\" inUse=\"1\"/>"
              "<resourcePools name=\"PoolB\" poolId=\"rb\" numericId=\"12\" inUse=\"0\"/>"
              "<resourcePools name=\"PoolC\" poolId=\"rc\" numericId=\"13\" inUse=\"0\"/>"
              "<vfiler name=\"vf-east\"/></ListProvisionPolicyAndResourcePoolResp>");
    // A copy without a storage service: the server's lists, nothing of the copy's.
    const std::string copy1 = query(1);
    EXPECT_NE(copy1.find("<errorInfo outcome=\"1\"/>"), std::string::npos) << copy1;
    EXPECT_EQ(copy1.find("inUse=\"1\""), std::string::npos) << copy1;
    EXPECT_TRUE(log.contains("Storage Service has not been created for this snap copy [1]."));
    // Without a copy: no pool and no policy of a copy.
    EXPECT_EQ(query(0),
              "<ListProvisionPolicyAndResourcePoolResp dfmType=\"1\"><errorInfo outcome=\"1\"/>"
              "<provisionPolicies name=\"Gold\" policyId=\"pp1\" numericId=\"21\" inUse=\"0\"/>"
              "<provisionPolicies name=\"Silver\" policyId=\"pp2\" numericId=\"22\" inUse=\"0\"/>"
              "<resourcePools name=\"PoolA\" poolId=\"ra\" numericId=\"11\" inUse=\"0\"/>"
              "<resourcePools name=\"PoolB\" poolId=\"rb\" numericId=\"12\" inUse=\"0\"/>"
              "<resourcePools name=\"PoolC\" poolId=\"rc\" numericId=\"13\" inUse=\"0\"/>"
              "</ListProvisionPolicyAndResourcePoolResp>");
}

TEST_F(Provisioning, AClusteredServersDefaultSnapshotCopyIsReadFromTheRelationTables) {
    // With type 2, ReserveField1 8 and default snap copy 2, the copy's pools come from
    // SMRelationNodeInfo: they are listed first with numericId 0, then the server's remaining
    // PoolB; the vfiler carries host 8's array id, with the node's vfiler as text.
    server.dfmType = 2;
    dfmsim::setServer("dfm-east", server);
    execSql("UPDATE ArchGroupControlHost SET ReserveField1 = 8");
    execSql("UPDATE archGroup SET defaultSnapCopy = 2 WHERE id = 2");
    EXPECT_EQ(query(2),
              "<ListProvisionPolicyAndResourcePoolResp dfmType=\"2\"><errorInfo outcome=\"1\"/>"
              "<provisionPolicies name=\"Gold\" policyId=\"pp1\" numericId=\"21\" inUse=\"0\"/>"
              "<provisionPolicies name=\"Silver\" policyId=\"pp2\" numericId=\"22\" inUse=\"0\"/>"
              "<resourcePools name=\"PoolC\" poolId=\"rc\" numericId=\"0\" inUse=\"1\"/>"
              "<resourcePools name=\"PoolA\" poolId=\"ra\" numericId=\"0\" inUse=\"1\"/>"
              "<resourcePools name=\"PoolB\" poolId=\"rb\" numericId=\"12\" inUse=\"0\"/>"
              "<vfiler name=\"array-1\" flag=\"1\" "
              "vfilerText=\"vf-east\"/></ListProvisionPolicyAndResourcePoolResp>");
}

TEST_F(Provisioning, FailuresAreAnsweredInTheErrorBlock) {
    execSql("UPDATE ArchGroupControlHost SET ReserveField1 = 8");
    // A forced failure of the default snap copy lookup answers with only an error message, with no
    // outcome and no dfmType.
    managers::forceResult("ArchiveManagerKH::getDefaultSnapCopy", 5);
    EXPECT_EQ(
        query(2),
        "<ListProvisionPolicyAndResourcePoolResp><errorInfo errorMessage=\"Unable to get default snap copy "
        "for archgroup id 2\"/></ListProvisionPolicyAndResourcePoolResp>");
    // Cleared so that the next queries get past the default snap copy step and reach the server.
    managers::clearForcedResults();

    // The server's failure text is passed through as errorMessage with outcome 0.
    server.failures["storageServices"] = "no such service";
    dfmsim::setServer("dfm-east", server);
    EXPECT_EQ(
        query(2),
        "<ListProvisionPolicyAndResourcePoolResp><errorInfo outcome=\"0\" errorMessage=\"no such service\"/>"
        "</ListProvisionPolicyAndResourcePoolResp>");
    // With no server registered, connecting fails and the response carries a fixed message.
    dfmsim::clearServers();
    EXPECT_EQ(query(2),
              "<ListProvisionPolicyAndResourcePoolResp><errorInfo outcome=\"0\" errorMessage=\"Failed to "
              "connect to "
              "DFM\"/></ListProvisionPolicyAndResourcePoolResp>");
}

}  // namespace
