// The XML-bodied messages about a policy's mining, content-indexing filters and entity extraction
// (0xd000834, 0xd36bd1a, 0xdd5e0f4), the entities of copy and policy associations (0xdad9e26, 0xdbef78e,
// 0xdb6ec58, 0xdc845c0), the subclient associations (0xd404dd8, 0xd1e7279) and the data to be copied
// (0xdd3ddab): what each answers, that a failing read answers an error, and that a user who may not see
// (or change) the policy gets a refusal.
#include <gtest/gtest.h>

#include "DatabaseReaders.h"
#include "PolicyWorld.h"
#include "QueryTest.h"
#include "ScopedBody.h"
#include "managers/ForcedResults.h"

namespace {

// Fixture for XML-bodied messages. ask sends the request XML and returns the XML answer, and
// ScopedBody objects give named procedures scripted bodies.
class PolicyFeatureQueries : public QueryTest {
  protected:
    PolicyFeatureQueries() { seedPolicyWorld(); }
    // Clears any forced result so that it cannot reach the next test.
    void TearDown() override { managers::clearForcedResults(); }

    // Runs HandleArchMgrXmlMsg on a fresh manager set to user. The request XML goes in through
    // answer and the reply replaces it. The handler must return 0 even when it answers with an
    // error.
    std::string ask(uint64_t id, const std::string& xml, uint32_t user = kAdmin) {
        auto info = request(user, "");
        EvArchMgr mgr;
        mgr.setUserId(user);
        std::string answer = xml;
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, id, answer), 0);
        return answer;
    }
    // A scripted body answering the rows given.
    static archdb::ProcBody rowsOf(std::vector<archdb::DbRow> rows, int rc = 0) {
        // The lambda captures rows and rc by value, so it keeps its own copy after rowsOf returns.
        // Every call gets the same rows and return code.
        return [rows, rc](archdb::BodyCall& call) {
            call.rows = rows;
            return rc;
        };
    }
    // Shorthands for integer and text cells in scripted rows.
    static archdb::DbValue i(long long v) { return archdb::DbValue::integer(v); }
    static archdb::DbValue t(const char* v) { return archdb::DbValue::text(v); }
};

TEST_F(PolicyFeatureQueries, MiningPropertiesAndDefaultFilters) {
    const std::string ask2 = "<StoragePolicyGetMiningPropsReq storagePolicyId=\"2\"/>";
    EXPECT_EQ(ask(0xd000834, ask2),
              "<StoragePolicyGetMiningPropsResp><errorInfo outcome=\"1\"/>"
              "</StoragePolicyGetMiningPropsResp>")
        << "no mining row: success and no properties";
    // startTime 4294967301 is 2^32 + 5, so the reply's startTime of 5 keeps only the low 32 bits.
    execSql(
        "INSERT INTO archMiningProp (archGroupId, enabled, type, flags, startTime, deferredDays, numPeriod, "
        "dayNumber, calendarId) VALUES (2, 1, 2, 3, 4294967301, 6, 7, 8, 9)");
    EXPECT_EQ(ask(0xd000834, ask2),
              "<StoragePolicyGetMiningPropsResp><errorInfo outcome=\"1\"/><props storagePolicyId=\"2\" "
              "enabled=\"1\" "
              "type=\"2\" flags=\"3\" startTime=\"5\" deferredDays=\"6\" numPeriod=\"7\" dayNumber=\"8\" "
              "calendarId=\"9\"/></StoragePolicyGetMiningPropsResp>")
        << "the start time's low 32 bits";
    // The guest may not see policy 2, so it gets outcome 0 and no props.
    const std::string refused = ask(0xd000834, ask2, kGuest);
    EXPECT_NE(refused.find("outcome=\"0\""), std::string::npos) << refused;
    EXPECT_EQ(refused.find("<props"), std::string::npos);

    // Without the settings row, the reply is a GenericResp carrying the read's code.
    EXPECT_EQ(ask(0xd36bd1a, "<CIDefaultFileFiltersReq/>").find("<GenericResp errorCode=\""), 0u)
        << "no parameter: the read's code";
    execSql(
        "INSERT INTO settingsGlobalParam (name, value) VALUES ('Content Indexing Include Filters', '*.doc')");
    EXPECT_EQ(ask(0xd36bd1a, "<CIDefaultFileFiltersReq/>"), "<CIDefaultFileFiltersResp filters=\"*.doc\"/>");
}

// The subclients reach the procedure as rows of numbers; disabling clears them; the user needs the right
// to change the policy.
TEST_F(PolicyFeatureQueries, EntityExtractionList) {
    const std::string enable =
        "<SetEntityExtractionListReq storagePolicyId=\"2\"><extraction enabled=\"1\"><applications "
        "clientId=\"201\" "
        "appTypeId=\"1\" instanceId=\"1\" backupSetId=\"1\" subclientId=\"1\"/><entities entityId=\"5\"/>"
        "<entities entityId=\"7\"/></extraction></SetEntityExtractionListReq>";
    // Enabling stores the subclient as one row with assocType 2 and logs both the client list and
    // the entity list.
    EXPECT_EQ(ask(0xdd5e0f4, enable), "<GenericResp errorCode=\"0\"/>");
    EXPECT_EQ(queryRows("SELECT assocType, clientId, instanceId, appTypeId, backupSetId, subclientId FROM "
                        "archEntityExtractionApp WHERE archGroupId = 2"),
              std::vector<std::string>{"2|201|1|1|1|1"});
    EXPECT_TRUE(log.contains("clientList [2,201,1,1,1,1] entityIdList[5, 7]"));

    // A refused operator must leave every table row as it was.
    const std::string before = databaseRows();
    const std::string refused = ask(0xdd5e0f4, enable, kOperator);
    EXPECT_NE(refused.find("errorCode=\"1\""), std::string::npos) << refused;
    EXPECT_EQ(databaseRows(), before);

    // Disabling deletes the policy's stored rows.
    EXPECT_EQ(ask(0xdd5e0f4,
                  "<SetEntityExtractionListReq storagePolicyId=\"2\"><extraction enabled=\"0\"/>"
                  "</SetEntityExtractionListReq>"),
              "<GenericResp errorCode=\"0\"/>");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archEntityExtractionApp"), 0);

    // A content analyzer that cannot be woken: the lists are stored and the wake-up is named.
    const std::string answer =
        ask(0xdd5e0f4,
            "<SetEntityExtractionListReq storagePolicyId=\"2\"><extraction enabled=\"1\">"
            "<contentAnalyzers><client clientId=\"999\"/></contentAnalyzers></extraction>"
            "</SetEntityExtractionListReq>");
    EXPECT_NE(answer.find("content analyzer client [999] could not be woken"), std::string::npos) << answer;
}

TEST_F(PolicyFeatureQueries, IncludedAndExcludedEntities) {
    // Each row has thirteen columns, and the reply lists attributes from the subclient back to the
    // client. The first row (subclient 5, include 1) gets entityType 7. The all-zero row with
    // exclude 1 gets no entityType. The third row takes entityType 9 from its last column.
    ScopedBody included(
        "archGroupAppIncludedEntities",
        rowsOf(
            {{i(2), t("fileserver"), i(0), t(""), i(0), t(""), i(0), t(""), i(5), t("sc"), i(1), i(0), i(0)},
             {i(0), t(""), i(0), t(""), i(0), t(""), i(0), t(""), i(0), t(""), i(0), i(1), i(0)},
             {i(2), t("fileserver"), i(0), t(""), i(0), t(""), i(0), t(""), i(0), t(""), i(0), i(0), i(9)}}));
    EXPECT_EQ(
        ask(0xdbef78e, "<GetArchGroupToAppIncludedEntitiesReq storagePolicyId=\"2\" associationKind=\"1\"/>"),
        "<GetArchGroupToAppIncludedEntitiesResp><entities entityType=\"7\" subclientId=\"5\" "
        "subclientName=\"sc\" backupsetId=\"0\" backupsetName=\"\" instanceId=\"0\" instanceName=\"\" "
        "appTypeId=\"0\" appTypeName=\"\" clientId=\"2\" clientName=\"fileserver\"><flags include=\"1\" "
        "exclude=\"0\"/></entities><entities subclientId=\"0\" subclientName=\"\" backupsetId=\"0\" "
        "backupsetName=\"\" instanceId=\"0\" instanceName=\"\" appTypeId=\"0\" appTypeName=\"\" "
        "clientId=\"0\" "
        "clientName=\"\"><flags include=\"0\" exclude=\"1\"/></entities><entities entityType=\"9\" "
        "subclientId=\"0\" subclientName=\"\" backupsetId=\"0\" backupsetName=\"\" instanceId=\"0\" "
        "instanceName=\"\" appTypeId=\"0\" appTypeName=\"\" clientId=\"2\" clientName=\"fileserver\"><flags "
        "include=\"0\" exclude=\"0\"/></entities></GetArchGroupToAppIncludedEntitiesResp>");

    // The excluded filter is empty when noFilter is set; every excluded entity is a subclient.
    std::string filter = "-";
    // Records the third input. The initial dash shows whether the body ran at all.
    ScopedBody excluded("archCopyAppExcludedEntities", [&filter](archdb::BodyCall& call) {
        filter = call.inputs[2].asText();
        call.rows = {
            {i(4), t("group"), i(2), t("fileserver"), i(0), t(""), i(0), t(""), i(0), t(""), i(0), t("")}};
        return 0;
    });
    const std::string answer = ask(
        0xdb6ec58, "<GetCopyToAppExcludedEntitiesReq copyId=\"1\" storagePolicyId=\"2\" noFilter=\"1\"/>");
    // noFilter set to 1 sends an empty filter text.
    EXPECT_EQ(filter, "");
    EXPECT_NE(answer.find("<entities entityType=\"7\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("<flags exclude=\"1\"/>"), std::string::npos) << answer;

    // A failing read answers error code 2 and no list; a policy the user may not see is refused.
    ScopedBody failing("archCopyAppIncludedEntities", rowsOf({}, 5));
    EXPECT_EQ(
        ask(0xdad9e26, "<GetCopyToAppIncludedEntitiesReq copyId=\"1\" storagePolicyId=\"2\"/>"),
        "<GetCopyToAppIncludedEntitiesResp><error errorCode=\"2\"/></GetCopyToAppIncludedEntitiesResp>");
    // The guest is refused with errorCode 1 and gets no entity list.
    const std::string refused =
        ask(0xdbef78e, "<GetArchGroupToAppIncludedEntitiesReq storagePolicyId=\"2\" associationKind=\"1\"/>",
            kGuest);
    EXPECT_NE(refused.find("errorCode=\"1\""), std::string::npos) << refused;
    EXPECT_EQ(refused.find("<entities"), std::string::npos) << refused;
}

TEST_F(PolicyFeatureQueries, SubclientAssociationsOfSnapshotOperationsAndCopies) {
    std::vector<long long> inputs;
    // Records every input as an integer so that their order can be checked.
    ScopedBody view("archGroupAppSubsetForDeferredCatalogNewView", [&inputs](archdb::BodyCall& call) {
        for (const archdb::DbValue& v : call.inputs) inputs.push_back(v.asInt());
        call.rows = {{i(28), t("group"), i(0), t(""), t(""), i(0), t(""), i(0), t(""), i(0), t(""), i(0),
                      t(""), i(1), i(0), i(0), i(1)}};
        return 0;
    });
    const std::string answer =
        ask(0xd1e7279,
            "<GetArchGroupToAppAssociationsReq storagePolicyId=\"2\" firstSelector=\"3\" "
            "secondSelector=\"4\" associationKind=\"2\"/>");
    EXPECT_EQ(inputs, (std::vector<long long>{2, 4, 3, 1})) << "policy, second, first, user";
    EXPECT_NE(answer.find("<errorInfo outcome=\"1\"/>"), std::string::npos) << answer;
    // associationKind 2 puts the entities under deferredCatalog and keeps the row's entity type
    // 28.
    EXPECT_NE(answer.find("<deferredCatalog><associatedEntities entityType=\"28\""), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("isHidden=\"1\""), std::string::npos) << answer;

    // A copy whose associations cannot be read is answered with an error, not as an empty association.
    ScopedBody failing("archCopyAppIncludedEntities", rowsOf({}, 5));
    const std::string copy =
        ask(0xd404dd8, "<GetCopyToAppAssociationReq copyId=\"1\" storagePolicyId=\"2\"/>");
    EXPECT_NE(copy.find("<error errorCode=\"2\""), std::string::npos) << copy;
}

TEST_F(PolicyFeatureQueries, DataToBeCopied) {
    // The procedure returns one text cell of XML. View type 2 places its clients element under
    // clientView in the reply.
    ScopedBody data(
        "ArchGroupsGetDataToBeCopied",
        rowsOf({{t("<ClientAggregationViewDetails><clients clientId=\"201\" clientName=\"fileserver\" "
                   "dataToBeCopiedBytes=\"10\" jobCount=\"1\"/></ClientAggregationViewDetails>")}}));
    EXPECT_EQ(ask(0xdd3ddab, "<DataToBeCopied_Req viewType=\"2\"/>"),
              "<DataToBeCopied_Rsp><clientView><clients clientId=\"201\" clientName=\"fileserver\" "
              "dataToBeCopiedBytes=\"10\" jobCount=\"1\"/></clientView></DataToBeCopied_Rsp>");
    // View type 3 answers with an empty response element.
    EXPECT_EQ(ask(0xdd3ddab, "<DataToBeCopied_Req viewType=\"3\"/>"), "<DataToBeCopied_Rsp/>");
    // A failing body with code 5 turns the reply into a GenericResp with errorCode 1.
    ScopedBody failing("ArchGroupsGetDataToBeCopied", rowsOf({}, 5));
    const std::string answer = ask(0xdd3ddab, "<DataToBeCopied_Req viewType=\"1\"/>");
    EXPECT_EQ(answer.find("<GenericResp errorCode=\"1\""), 0u) << answer;
}

}  // namespace
