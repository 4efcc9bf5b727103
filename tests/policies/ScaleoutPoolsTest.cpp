// Scale-out storage pools: a pool created through the media library, blocks added and nodes refreshed,
// disk operations on a node's drive; what each request leaves and how each is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/GenericResp.h"

namespace {

// Media agents 101 to 106, each with two free disks; 107 has none.
class ScaleoutPools : public PolicyWorldTest {
  protected:
    ScaleoutPools() {
        execSql(
            "INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES "
            "(103, 'ma-east', 'e', 'ma-east', 0), (104, 'ma-west', 'w', 'ma-west', 0), "
            "(105, 'ma-up', 'u', 'ma-up', 0), (106, 'ma-down', 'd', 'ma-down', 0), (107, 'ma-full', 'f', "
            "'ma-full', 0)");
        execSql("UPDATE APP_Client SET origZNId = 2");
        for (int client = 101; client <= 106; ++client)
            execSql("INSERT INTO MMZorozUdedeDisk (ClientId, DiskName, IsConfigured) VALUES (" +
                    std::to_string(client) + ", 'sdb', 0), (" + std::to_string(client) + ", 'sdc', 0)");
        handler.m_userId = 1;
        handler.m_zoneraId = 2;
        handler.m_localeId = 0;
    }

    // A create request for a pool of the named configuration on these media agents.
    static App::CreateStoragePolicyReq poolRequest(const std::string& name, long long type,
                                                   std::initializer_list<int> nodes) {
        App::CreateStoragePolicyReq req;
        req.storagePolicyName.set(name);
        req.description.set("pool");
        req.scaleout.edit().configurationType.set(type);
        for (int node : nodes) {
            App::Storage& entry = req.storage.add();
            entry.zorozUdede.edit().clientId.set(node);
            entry.zorozUdede.edit().clientName.set("ma" + std::to_string(node));
            entry.credentials.edit().userName.set("svc");
            entry.credentials.edit().password.set("pool-secret");
        }
        return req;
    }
    bool createPool(App::CreateStoragePolicyReq req, App::CreateStoragePolicyResp& resp, EvArchMgrXML& h) {
        App::CreateStoragePolicyReq* r = &req;
        App::CreateStoragePolicyResp* s = &resp;
        return h.createScaleoutStoragepool(r, s);
    }
    long long createdPool(const std::string& name) {
        App::CreateStoragePolicyResp resp;
        EvArchMgrXML h(0, nullptr);
        h.m_userId = 1;
        h.m_zoneraId = 2;
        EXPECT_TRUE(createPool(poolRequest(name, 1, {101, 102, 103}), resp, h)) << h.m_errorText;
        return resp.primaryCopy.get().storagePolicyId.get();
    }
    static std::string updateRequest(long long policyId, const std::string& members,
                                     const std::string& children, int user = 1) {
        return "<UpdateStoragePolicyReq " + members + "><header><user userId=\"" + std::to_string(user) +
               "\"/></header><storagePolicy storagePolicyId=\"" + std::to_string(policyId) +
               "\" storagePolicyName=\"Pool\"/>" + children + "</UpdateStoragePolicyReq>";
    }
    static std::string nodes(std::initializer_list<int> ids) {
        std::string xml;
        for (int id : ids)
            xml += "<storage><zorozUdede clientId=\"" + std::to_string(id) + "\" clientName=\"ma" +
                   std::to_string(id) + "\"/></storage>";
        return xml;
    }

    EvArchMgrXML handler{0, nullptr};
};

TEST_F(ScaleoutPools, APoolIsCreatedWithItsPolicyAndAudited) {
    App::CreateStoragePolicyResp resp;
    ASSERT_TRUE(createPool(poolRequest("Pool", 3, {101, 102, 103, 104, 105, 106}), resp, handler))
        << handler.m_errorText;
    const long long id = resp.primaryCopy.get().storagePolicyId.get();
    EXPECT_EQ(resp.primaryCopy.get().storagePolicyName.get(), "Pool");
    EXPECT_EQ(
        rows("SELECT name, flags & 33554432, defaultCopy FROM archGroup WHERE id = " + std::to_string(id)),
        std::vector<std::string>{"Pool|33554432|" + std::to_string(resp.primaryCopy.get().copyId.get())});
    EXPECT_EQ(
        rows("SELECT DisperseFactor, RedundancyFactor, NodesPerBlock FROM MMSDSStoragePool WHERE GDSPId = " +
             std::to_string(id)),
        std::vector<std::string>{"12|4|6"});
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMZorozUdedeDisk WHERE IsConfigured = 1"), 12);
    EXPECT_EQ(auditRecords(),
              std::vector<std::string>{"0x54000005 1 0/0: 0x5500001a(Pool) 0x55000620() 0x5500061f(High) "
                                       "0x55000621(ma101,ma102,ma103,ma104,ma105,ma106)"});
    EXPECT_FALSE(log.contains("pool-secret")) << "the storage entries' passwords are not logged";
    EXPECT_TRUE(log.contains("XML ScaleoutConfigRequest Request ["));
}

TEST_F(ScaleoutPools, CreationRefusals) {
    const struct {
        const char* name;
        App::CreateStoragePolicyReq request;
        long long error;
        std::string text;
    } cases[] = {
        {"unknown configuration", poolRequest("Pool", 9, {101, 102, 103}), 0x23000d21, ""},
        {"High with three entries", poolRequest("Pool", 3, {101, 102, 103}), 0x23000d20,
         "0x23000d20 [High] [6]"},
        {"one media agent listed three times", poolRequest("Pool", 1, {101, 101, 101}), 0x230000b8,
         "0x230000b8 [Pool]"},
        {"a media agent without free disks", poolRequest("Pool", 1, {101, 102, 107}), 0x230000b8, ""},
    };
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        EvArchMgrXML h(0, nullptr);
        h.m_userId = 1;
        App::CreateStoragePolicyResp resp;
        EXPECT_FALSE(createPool(c.request, resp, h)) << c.name;
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(h.m_errorText, c.text) << c.name;
        }
    }
    managers::forceResult("TWMMmountPath::createScaleOutStoragePoolRequest", 42);
    EvArchMgrXML h(0, nullptr);
    h.m_userId = 1;
    App::CreateStoragePolicyResp resp;
    EXPECT_FALSE(createPool(poolRequest("Pool", 1, {101, 102, 103}), resp, h));
    EXPECT_EQ(h.m_errorCode, 42) << "the media library's own code";
    EXPECT_EQ(h.m_errorText, "forced");
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

TEST_F(ScaleoutPools, BlocksAreAddedAndNodesRefreshed) {
    const long long id = createdPool("Pool");
    execSql("DELETE FROM EvAuditParams; DELETE FROM EvAuditArguments; DELETE FROM EvAuditRecords");
    const struct {
        std::string request;
        bool done;
        std::string audit;
    } cases[] = {
        {updateRequest(id, "scaleoutOperation=\"2\"",
                       nodes({104, 105, 106}) + "<scaleout configurationType=\"1\"/>"),
         true, "0x5500001a(Pool) 0x5500061e() 0x55000621(ma104,ma105,ma106) 0x5500061f(Standard)"},
        {updateRequest(id, "scaleoutOperation=\"3\"",
                       nodes({101, 104}) + "<scaleout configurationType=\"1\"/>"),
         true, "0x5500001a(Pool) 0x55000623() 0x55000621(ma101,ma104) 0x5500061f()"},
        {updateRequest(id, "scaleoutOperation=\"4\"", ""), true,
         "0x5500001a(Pool) 0x55000622() 0x5500061f()"},
        {updateRequest(id, "scaleoutOperation=\"5\"", ""), true,
         "0x5500001a(Pool) 0x5500001a(Pool) 0x5500061f()"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = c.request;
        EXPECT_EQ(h.onMsgUpdateArchiveGroup(xml), c.done) << xml;
        expected.push_back("0x5400023c 1 0/0: " + c.audit);
    }
    EXPECT_EQ(auditRecords(), expected);
    EXPECT_EQ(
        queryInt(
            "SELECT COUNT(*) FROM MMDataPath WHERE CopyId = (SELECT defaultCopy FROM archGroup WHERE id = " +
            std::to_string(id) + ")"),
        6)
        << "the added block's nodes write for the pool's copy";
}

TEST_F(ScaleoutPools, AFreeBlockPoolTakesAnyNumberOfNodesAsStandard) {
    const long long id = createdPool("Pool");
    execSql("UPDATE MMSDSStoragePool SET Flags = 4096");
    execSql("DELETE FROM EvAuditParams; DELETE FROM EvAuditArguments; DELETE FROM EvAuditRecords");
    std::string xml = updateRequest(id, "scaleoutOperation=\"2\"", nodes({104, 105}));
    EXPECT_TRUE(handler.onMsgUpdateArchiveGroup(xml)) << xml;
    EXPECT_EQ(auditRecords(), std::vector<std::string>{"0x5400023c 1 0/0: 0x5500001a(Pool) 0x5500061e() "
                                                       "0x55000621(ma104,ma105) 0x5500061f(Standard)"});
}

TEST_F(ScaleoutPools, UpdateRefusals) {
    const long long id = createdPool("Pool");
    const struct {
        const char* name;
        std::string request;
        long long error;
    } cases[] = {
        {"operation 1", updateRequest(id, "scaleoutOperation=\"1\"", ""), 0x230000b9},
        {"operation 0", updateRequest(id, "scaleoutOperation=\"0\"", ""), 0x230000b9},
        {"a negative operation", updateRequest(id, "scaleoutOperation=\"-3\"", ""), 0x230000b9},
        {"a block without a configuration",
         updateRequest(id, "scaleoutOperation=\"2\"", nodes({104, 105, 106})), 0x23000d21},
        {"a block of the wrong size",
         updateRequest(id, "scaleoutOperation=\"2\"",
                       nodes({104, 105}) + "<scaleout configurationType=\"1\"/>"),
         0x23000d20},
        {"a block of unqualified nodes",
         updateRequest(id, "scaleoutOperation=\"2\"",
                       nodes({104, 104, 105}) + "<scaleout configurationType=\"1\"/>"),
         0x230000b9},
        {"a block for a policy that is no pool",
         updateRequest(2, "scaleoutOperation=\"2\"",
                       nodes({104, 105, 106}) + "<scaleout configurationType=\"1\"/>"),
         0x230000b9},
        {"a refresh of a node that is not the pool's",
         updateRequest(id, "scaleoutOperation=\"3\"",
                       nodes({101, 106}) + "<scaleout configurationType=\"1\"/>"),
         0x230000b9},
        {"no right to change the pool", updateRequest(id, "scaleoutOperation=\"4\"", "", 3), 0x230006ed},
    };
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = c.request;
        EXPECT_FALSE(h.onMsgUpdateArchiveGroup(xml)) << c.name;
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
}

// Drive 1 of media agent 101 and drive 2 of 102, in the pool's drive pools.
class DiskOperation : public ScaleoutPools {
  protected:
    DiskOperation() : pool(createdPool("Pool")) {
        execSql(
            "INSERT INTO MMDrive (DriveId, DrivePoolId) SELECT 1, DrivePoolId FROM MMDrivePool WHERE "
            "ClientId = "
            "101 AND DrivePoolName = 'Pool (ma-north)'");
        execSql(
            "INSERT INTO MMHostHardware (ClientId, PlatformModel, ScaleOutQualified) VALUES (101, 'node', "
            "1), "
            "(102, 'node', 0)");
        execSql("DELETE FROM EvAuditParams; DELETE FROM EvAuditArguments; DELETE FROM EvAuditRecords");
    }
    std::string request(long long drive, long long node, const std::string& nodeName, long long policy,
                        const std::string& poolName, int operation, int user = 1) {
        return "<ScaleoutStorageDiskOperationReq driveId=\"" + std::to_string(drive) + "\" diskOperation=\"" +
               std::to_string(operation) + "\"><header><user userId=\"" + std::to_string(user) +
               "\"/></header><zorozUdede clientId=\"" + std::to_string(node) + "\" clientName=\"" + nodeName +
               "\"/><storagePool storagePolicyId=\"" + std::to_string(policy) + "\" storagePoolName=\"" +
               poolName + "\"/></ScaleoutStorageDiskOperationReq>";
    }
    const long long pool;
};

TEST_F(DiskOperation, AcceptedOperationsAreQueuedAndTheFirstKindAudited) {
    for (int operation : {1, 2}) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = request(1, 101, "", pool, "", operation);
        EXPECT_TRUE(h.onMsgScaleoutStorageDiskOperation(xml)) << xml;
        EXPECT_EQ(messageOf<App::GenericResp>(xml).errorCode.get(), 0);
    }
    EXPECT_EQ(rows("SELECT DriveId, ClientId, StoragePolicyId, Operation FROM MMScaleOutDiskOperation"),
              (std::vector<std::string>{"1|101|" + std::to_string(pool) + "|1",
                                        "1|101|" + std::to_string(pool) + "|2"}));
    EXPECT_EQ(auditRecords(), std::vector<std::string>{"0x54000256 1 17/" + std::to_string(pool) +
                                                       ": 0x55000654(Pool|ma-north|1)"})
        << "names looked up when the request leaves them out";
}

TEST_F(DiskOperation, RefusalsInTheirOrder) {
    execSql("INSERT INTO APP_Client (id, name) VALUES (108, '')");
    const struct {
        const char* name;
        std::string request;
        long long error;
        int xmlCode;
        std::string text;
    } cases[] = {
        {"no drive, before anything else", request(0, 0, "", 0, "", 1), 0x23000db0, 1, "0x23000db0 [0]"},
        {"no ZorozUdede", request(1, 0, "", 0, "", 1), 0x23000c11, 1, "0x23000c11 [0]"},
        {"no policy", request(1, 101, "", -4, "", 1), 0x23000db1, 1, "Storage policy [-4] was not found."},
        {"an unknown policy", request(1, 101, "", 99, "", 1), 0x23000db1, 1,
         "Storage policy [99] was not found."},
        {"an unknown ZorozUdede", request(1, 999, "", pool, "", 1), 0x23000c11, 1, "0x23000c11 [999]"},
        {"a ZorozUdede without a name", request(1, 108, "", pool, "", 1), 0x23000c11, 1, ""},
        {"no hardware information", request(1, 103, "", pool, "", 2), 261, 1, "0x3e000040"},
        {"hardware that does not qualify", request(2, 102, "", pool, "", 2), 0x230008c0, 1, "0x230008c0"},
        {"no right on the pool", request(1, 101, "", pool, "", 1, 3), 0x230006ed, 5, ""},
    };
    for (const auto& c : cases) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = c.request;
        EXPECT_FALSE(h.onMsgScaleoutStorageDiskOperation(xml)) << c.name;
        const auto answer = messageOf<App::GenericResp>(xml);
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        EXPECT_EQ(answer.errorCode.get(), c.xmlCode) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(answer.errorMessage.get(), c.text) << c.name;
        }
    }
    managers::forceResult("TWMMmountPath::submitScaleOutStorageDiskOperationReq", 3);
    EvArchMgrXML refused(0, nullptr);
    std::string xml = request(1, 101, "ma-north", pool, "Pool", 1);
    EXPECT_FALSE(refused.onMsgScaleoutStorageDiskOperation(xml));
    EXPECT_EQ(refused.m_errorCode, 0x23000db0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMScaleOutDiskOperation"), 0);
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_EQ(alerts().size(), 1u) << "the refused right";
}

TEST_F(DiskOperation, TheMediaLibrarysOwnErrorIsPassedOn) {
    std::string xml = request(7, 101, "ma-north", pool, "Pool", 1);
    EXPECT_FALSE(handler.onMsgScaleoutStorageDiskOperation(xml));
    const auto answer = messageOf<App::GenericResp>(xml);
    EXPECT_EQ(answer.errorCode.get(), 1);
    EXPECT_EQ(answer.errorMessage.get(), "Drive [7] is not a drive of ZorozUdede [101].");
    EXPECT_EQ(handler.m_errorCode, 0);
    EXPECT_TRUE(handler.m_errorText.empty());
    EXPECT_TRUE(auditRecords().empty());
}

}  // namespace
