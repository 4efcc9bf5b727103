// The client groups of a storage pool by XML request: the split into associated and other groups, the
// change that shares the pool's media agents with every group it gains in one transaction, the rights on
// the pool's policy both need, and the generic error answer with the message id itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OperationsWorld.h"
#include "ScopedBody.h"
#include "db/bodies/BodySupport.h"
#include "messages/App/GetStoragePoolClientGroupAssociationResp.h"
#include "messages/TWGui/GenericResp.h"

namespace {

// The example world: storage pool 7 "Scale-out pool", client groups 1 "File servers" (the file server,
// client 201) and 2 "Laptops" (no client). Operator 2 holds rights on policy 2 only.
class PoolClientGroups : public OperationsTest {
  protected:
    static std::string request(const char* root, int user, long long pool, const std::vector<int>& groups = {}) {
        std::string xml = std::string("<") + root + "><header><user userId=\"" + std::to_string(user) +
                          "\"/></header><storagePool storagePolicyId=\"" + std::to_string(pool) + "\"/>";
        for (int g : groups) xml += "<clientGroups clientGroupId=\"" + std::to_string(g) + "\"/>";
        return xml + "</" + root + ">";
    }
    static std::string list(int user, long long pool) {
        std::string xml = request("GetStoragePoolClientGroupAssociationReq", user, pool);
        EXPECT_TRUE(send("onMsgGetClientGroupsInStoragePool", xml));
        return xml;
    }
    // The generic answer as "code: text".
    static std::string update(int user, int pool, const std::vector<int>& groups) {
        std::string xml = request("UpdateStoragePoolClientGroupAssociationReq", user, pool, groups);
        EXPECT_TRUE(send("onMsgUpdateClientGroupsStoragePoolAssociation", xml));
        const auto resp = fromText<TWGui::GenericResp>(xml);
        EXPECT_TRUE(resp.errorCode.isSet()) << xml;
        return std::to_string(resp.errorCode.get()) + ": " + resp.errorMessage.get();
    }
    static std::string groups(const std::vector<TwEntities::ClientGroupEntity>& list) {
        std::string out;
        for (const auto& g : list)
            out += std::to_string(g.clientGroupId.get()) + " " + g.clientGroupName.get() + ";";
        return out;
    }
    static std::vector<std::string> associations() {
        return queryRows(
            "SELECT storagePoolId || '/' || clientGroupId FROM archStoragePoolClientGroup ORDER BY 1");
    }
};

TEST_F(PoolClientGroups, TheListSplitsTheGroupsByWhetherThePoolServesThem) {
    execSql("INSERT INTO archStoragePoolClientGroup (storagePoolId, clientGroupId) VALUES (7, 1)");
    auto resp = fromText<App::GetStoragePoolClientGroupAssociationResp>(list(1, 7));
    EXPECT_EQ(groups(resp.associatedClientGroups.get()), "1 File servers;");
    EXPECT_EQ(groups(resp.otherClientGroups.get()), "2 Laptops;");
    // Pool 7 plus 2^32 is no pool, not pool 7.
    EXPECT_EQ(fromText<TWGui::GenericResp>(list(1, 4294967303LL)).errorCode.get(), 0x23000c1f);

    // Any count of 1 or more is associated; 0 and below are not.
    ScopedBody body("archGetStoragePoolClientGroupAssociation", [](archdb::BodyCall& call) {
        for (const auto& [id, associated] : {std::pair{5, 0}, {6, -1}, {7, 1}, {8, 2}})
            call.rows.push_back({archdb::DbValue::integer(id),
                                 archdb::DbValue::text("g" + std::to_string(id)),
                                 archdb::DbValue::integer(associated)});
        return 0;
    });
    resp = fromText<App::GetStoragePoolClientGroupAssociationResp>(list(1, 7));
    EXPECT_EQ(groups(resp.associatedClientGroups.get()), "7 g7;8 g8;");
    EXPECT_EQ(groups(resp.otherClientGroups.get()), "5 g5;6 g6;");
}

TEST_F(PoolClientGroups, AUserWithoutARightOnThePoolIsRefusedBeforeAnythingIsReadOrChanged) {
    bool ran = false;
    ScopedBody listing("archGetStoragePoolClientGroupAssociation", [&](archdb::BodyCall&) {
        ran = true;
        return 0;
    });
    ScopedBody changing("archUpdateStoragePoolClientGroupAssociation", [&](archdb::BodyCall&) {
        ran = true;
        return 0;
    });
    const auto refusal = fromText<TWGui::GenericResp>(list(2, 7));
    EXPECT_EQ(refusal.errorCode.get(), 0x230006ed);
    EXPECT_EQ(update(3, 7, {1}),
              std::to_string(0x230006ed) + ": User [guest] does not have permission [226] on entity [17:7].");
    EXPECT_FALSE(ran);
    EXPECT_TRUE(associations().empty());
    EXPECT_TRUE(auditRecords().empty());
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("12 2 7/0: Operation denied on storage policy [Scale-out pool].", 0), 0u)
        << sent[0];
    EXPECT_EQ(sent[1].rfind("12 3 7/0: ", 0), 0u) << sent[1];
}

TEST_F(PoolClientGroups, AnUpdateSharesThePoolWithEveryGroupItGainsAndAuditsIt) {
    EXPECT_EQ(update(1, 7, {1, 2}), "0: ");
    EXPECT_EQ(associations(), (std::vector<std::string>{"7/1", "7/2"}));
    const std::vector<std::string> records = auditRecords(false);
    ASSERT_EQ(records.size(), 3u);  // the file server shared, then each group associated
    EXPECT_NE(records[0].find("0x5500056f(fileserver"), std::string::npos) << records[0];
    EXPECT_NE(records[1].find("0x5500059e(Scale-out pool|File servers)"), std::string::npos) << records[1];
    EXPECT_NE(records[2].find("0x5500059e(Scale-out pool|Laptops)"), std::string::npos) << records[2];

    // The list leaves the groups it no longer names, and gains none: nothing more to share, and the group
    // the pool lost is recorded as a gained one is.
    EXPECT_EQ(update(1, 7, {2}), "0: ");
    EXPECT_EQ(associations(), std::vector<std::string>{"7/2"});
    const std::vector<std::string> after = auditRecords(false);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NE(after[3].find("0x550006f0(Scale-out pool|File servers)"), std::string::npos) << after[3];
    EXPECT_NE(after[3].find("0x540001ef"), std::string::npos) << after[3];
}

TEST_F(PoolClientGroups, AFailedSharingUndoesTheProcedureAndTheGroupsSharedBefore) {
    std::vector<int64_t> gained;
    ScopedBody body("archUpdateStoragePoolClientGroupAssociation", [](archdb::BodyCall& call) {
        if (int rc =
                archdb::body::run(call,
                                  "INSERT INTO archStoragePoolClientGroup (storagePoolId, clientGroupId) "
                                  "VALUES (7, 2)",
                                  {}))
            return rc;
        for (const auto& [id, name] : {std::pair{1, "File servers"}, {99, "Gone"}, {2, "Laptops"}})
            call.rows.push_back({archdb::DbValue::integer(id), archdb::DbValue::text(name)});
        return 0;
    });
    const std::string answer = update(1, 7, {1, 2});
    EXPECT_EQ(answer.rfind("3: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("[99]"), std::string::npos) << answer;
    EXPECT_TRUE(associations().empty());
    EXPECT_TRUE(auditRecords().empty());
}

TEST_F(PoolClientGroups, UpdatesThatCannotRunChangeNothing) {
    const struct {
        std::string xml;
        std::string expected;
    } cases[] = {
        {request("UpdateStoragePoolClientGroupAssociationReq", 1, 0, {1}),
         std::to_string(0x5500053b) + ": The request is not valid: StoragePool Id:[0]"},
        {request("UpdateStoragePoolClientGroupAssociationReq", 1, -4, {1}),
         std::to_string(0x5500053b) + ": The request is not valid: StoragePool Id:[-4]"},
        // Pool 2 plus 2^32: cut to 32 bits it would be pool 2.
        {request("UpdateStoragePoolClientGroupAssociationReq", 1, 4294967298LL, {1}),
         std::to_string(0x23000c1f) +
             ": The value [4294967298] of [storagePool/storagePolicyId] in the request is out of range."},
        {"<UpdateStoragePoolClientGroupAssociationReq><storagePool storagePolicyId=\"seven\"/>"
         "</UpdateStoragePoolClientGroupAssociationReq>",
         std::to_string(0x230004a4) + ": The XML message cannot be read: attribute storagePolicyId=\"seven\" "
                                      "of <storagePool> is not an "
                                      "integer (line 1, column 83)"},
        // The procedure refuses a group that does not exist; its error is the read error.
        {request("UpdateStoragePoolClientGroupAssociationReq", 1, 7, {1, 42}),
         std::to_string(0x23000ab1) + ": The database could not answer the request."},
    };
    for (const auto& c : cases) {
        std::string xml = c.xml;
        EXPECT_TRUE(send("onMsgUpdateClientGroupsStoragePoolAssociation", xml));
        const auto resp = fromText<TWGui::GenericResp>(xml);
        EXPECT_EQ(std::to_string(resp.errorCode.get()) + ": " + resp.errorMessage.get(), c.expected) << c.xml;
    }
    EXPECT_TRUE(associations().empty());
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PoolClientGroups, AFailedListIsAnsweredWithTheReadError) {
    ScopedBody body("archGetStoragePoolClientGroupAssociation", [](archdb::BodyCall& call) {
        call.error = "no groups today";
        return 1;
    });
    const auto resp = fromText<TWGui::GenericResp>(list(1, 7));
    EXPECT_EQ(resp.errorCode.get(), 0x23000ab1);
    EXPECT_EQ(resp.errorMessage.get(), "The database could not answer the request.");
}

}  // namespace

namespace {

// The handlers that log no request text: the pool's client groups and the deletion and list of key
// providers. A request that does not parse is logged, masked, in each one's own wording.
class UnloggedRequests : public OperationsTest {};

TEST_F(UnloggedRequests, NoInputIsLoggedAndAnUnreadableRequestIsLoggedInTheHandlersWording) {
    // Where a handler logs its request, the log shows it.
    std::string logged = "<CheckLogPolicyChangeReq option=\"0\" storagePolicyId=\"3\"/>";
    send("checkLogPolicyWillChange", logged);
    ASSERT_TRUE(log.contains("Input XML: [<CheckLogPolicyChangeReq"));

    const struct {
        const char* handler;
        const char* request;
        const char* unreadable;
    } handlers[] = {
        {"onMsgGetClientGroupsInStoragePool",
         "<GetStoragePoolClientGroupAssociationReq><header><user userId=\"1\"/></header><storagePool "
         "storagePolicyId=\"7\"/></GetStoragePoolClientGroupAssociationReq>",
         "Unserialize Failed. Input XML[<GetStoragePoolClientGroupAssociationReq"},
        {"onMsgUpdateClientGroupsStoragePoolAssociation",
         "<UpdateStoragePoolClientGroupAssociationReq><header><user userId=\"1\"/></header><storagePool "
         "storagePolicyId=\"7\"/></UpdateStoragePoolClientGroupAssociationReq>",
         "Unserialize Failed. Input XML[<UpdateStoragePoolClientGroupAssociationReq"},
        {"onMsgDeleteEncKeyProvider",
         "<DeleteEncKeyProviderReq><header><user userId=\"1\"/></header><keyProvider keyProviderId=\"99\" "
         "keyProviderName=\"none\"/></DeleteEncKeyProviderReq>",
         "Unserialize Failed.Input XML[<DeleteEncKeyProviderReq"},
        {"onMsgGetEncKeyProviders",
         "<GetEncKeyProvidersReq><header><user userId=\"1\"/></header></GetEncKeyProvidersReq>",
         "Unserialize Failed.Input XML[<GetEncKeyProvidersReq"},
    };
    for (const auto& h : handlers) {
        log.clear();
        std::string xml = h.request;
        send(h.handler, xml);
        EXPECT_FALSE(log.contains("Input XML")) << h.handler;

        // The root element left open: the text does not parse.
        std::string broken = h.request;
        broken.resize(broken.rfind("</"));
        log.clear();
        send(h.handler, broken);
        EXPECT_TRUE(log.contains(h.unreadable)) << h.handler;
        EXPECT_EQ(log.count("Input XML"), 1u) << h.handler;
    }
}

}  // namespace
