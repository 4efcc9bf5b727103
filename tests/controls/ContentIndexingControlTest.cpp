// The content-indexing settings of a storage policy changed through the dispatcher (0xd000407): create,
// update and delete with their audit records and alert lines, the picks of the policy's jobs only after a
// commit, a failure that leaves everything as it was, and a refusal.
#include <gtest/gtest.h>

#include "ControlsWorld.h"
#include "DatabaseReaders.h"
#include "managers/ForcedResults.h"

namespace {

constexpr std::uint64_t kControl = 0xd000407;

class ContentIndexingControl : public ControlsWorld {
  protected:
    static std::string rules() {
        return queryText(
            "SELECT group_concat(archGroupId || ':' || enabled || '/' || cloudId || '/' || startTime || '/' "
            "|| "
            "flags || '/' || IFNULL(firstFilter, '-'), ' ') FROM (SELECT * FROM archContentIndexingProp "
            "ORDER BY "
            "archGroupId)");
    }
    static std::string entries(int policy) {
        return queryText(
            "SELECT group_concat(subclientId, ',') FROM (SELECT subclientId FROM "
            "archContentIndexingApp WHERE archGroupId = " +
            std::to_string(policy) + " ORDER BY subclientId)");
    }
    static std::string thresholds(int policy) {
        return queryText(
            "SELECT group_concat(propertyName || '=' || intVal, ' ') FROM MMEntityProp WHERE "
            "EntityType = 1 AND EntityId = " +
            std::to_string(policy));
    }
    static std::string jobs() {
        return queryText(
            "SELECT group_concat(jobId || ':' || contentIndexFlag || '@' || cloudId, ' ') FROM "
            "(SELECT * FROM archJobContentIndex ORDER BY jobId)");
    }
    static std::string request(int operation, const std::string& rules, const std::string& apps = "") {
        return "<ContentIndexingControlReq operation=\"" + std::to_string(operation) + "\"><rules " + rules +
               ">" + apps + "</rules></ContentIndexingControlReq>";
    }
};

TEST_F(ContentIndexingControl, CreateUpdateAndDeleteThroughTheDispatcher) {
    // Create, from the example request: policy 2 on cloud 2, one subclient, thresholds 20 GB and 7 days.
    std::string answer = send(kControl, example("controls/onMsgContentIndexingControl.xml"));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(rules(), "2:1/2/1735689600/0/*.pdf 3:1/1/1735689600/0/*.doc");
    EXPECT_EQ(entries(2), "1");
    EXPECT_EQ(thresholds(2), "CIAlertGB=20 CIAlertDays=7");
    EXPECT_EQ(jobs(), "1001:32@1 1002:16@2 1003:16@1")
        << "the not-picked job of policy 2 is picked after the commit";
    ASSERT_EQ(auditRecords(false).size(), 1u);
    EXPECT_EQ(auditRecords(false)[0],
              "0x5400001d 1 17/2: 0x5500001a(Daily backups) 0x550000df(Index west) 0x5500044a() "
              "0x5500044b(20) 0x5500044c(7)");
    EXPECT_TRUE(alerts().empty()) << "a create describes no change";

    // Update policy 3: a new cloud (its partially indexed job is picked again without its old index), a
    // later start time, a subclient added and one removed, the day threshold from 0 to 10.
    execSql(
        "UPDATE JMBkpStats SET jobFlags = 32 WHERE jobId = 1003;"
        "INSERT INTO archJobContentIndexData (jobId, zoneraId, cloudId) VALUES (1003, 2, 1)");
    answer = send(kControl, example("controls/onMsgContentIndexingControl.update.xml"));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(rules(), "2:1/2/1735689600/0/*.pdf 3:1/2/1738368000/0/*.doc");
    EXPECT_EQ(entries(3), "1");
    EXPECT_EQ(thresholds(3), "CIAlertGB=50 CIAlertDays=10");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archJobContentIndexData WHERE jobId = 1003"), 0);
    const std::vector<std::string> records = auditRecords(false);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], "0x5400001c 1 17/3: 0x55000003(1003)") << "the re-picked partial job";
    EXPECT_EQ(records[2],
              "0x5400001e 1 0/0: 0x5500001a(Monthly archive) 0x550001e6(Index east|Index west) "
              "0x550003f7(Wednesday, January 01, 2025|Saturday, February 01, 2025) 0x550000a1(1) "
              "0x550000a2(1) 0x5500044f(0|10)");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(
        alerts()[0],
        "4001/7 3: Content indexing cloud changed from [Index east] to [Index west].Start time changed "
        "from [Wednesday, January 01, 2025] to [Saturday, February 01, 2025].[1] subclients added to "
        "content indexing.[1] subclients removed from content indexing.Content indexing alert threshold "
        "changed from [0] days to [10] days.");

    // Delete: the settings go, the subclients and thresholds stay.
    answer = send(kControl, example("controls/onMsgContentIndexingControl.delete.xml"));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(rules(), "2:1/2/1735689600/0/*.pdf");
    EXPECT_EQ(entries(3), "1");
    EXPECT_EQ(auditRecords(false).back(), "0x5400001f 1 0/0: 0x5500001a(Monthly archive)");
}

// Thresholds from (0, 0) to (10, 0) with indexing switched on: the alert is switched on, then the GB value
// changes; the jobs are picked after the commit.
TEST_F(ContentIndexingControl, SwitchingOnPicksAfterTheCommitAndDescribesTheAlert) {
    execSql(
        "UPDATE archContentIndexingProp SET enabled = 0 WHERE archGroupId = 3;"
        "UPDATE MMEntityProp SET intVal = 0 WHERE EntityId = 3;"
        "UPDATE archJobContentIndex SET contentIndexFlag = 0 WHERE jobId = 1003");
    const std::string answer =
        send(kControl, request(3,
                               "storagePolicyId=\"3\" enabled=\"1\" cloudId=\"1\" startTime=\"1735689600\" "
                               "setting9=\"-5\" firstFilter=\"*.doc\" alertGB=\"10\""));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(queryInt("SELECT setting9 FROM archContentIndexingProp WHERE archGroupId = 3"), 0);
    EXPECT_EQ(auditRecords(false).back(),
              "0x5400001e 1 0/0: 0x5500001a(Monthly archive) 0x55000090() 0x55000092(-1|0) 0x5500044a() "
              "0x5500044e(0|10)");
    EXPECT_EQ(jobs(), "1001:32@1 1002:0@0 1003:16@1");
}

// A failure after every other step (the threshold cannot be rewritten) leaves the settings, the moved
// associations, the re-picked jobs and the picks as they were, with no audit record and no alert.
TEST_F(ContentIndexingControl, AFailedUpdateLeavesEverythingAsItWas) {
    execSql(
        "UPDATE archContentIndexingProp SET enabled = 0 WHERE archGroupId = 3;"
        "UPDATE JMBkpStats SET jobFlags = 32 WHERE jobId = 1003;"
        "UPDATE archJobContentIndex SET contentIndexFlag = 0 WHERE jobId = 1003;"
        "INSERT INTO archJobContentIndexData (jobId, zoneraId, cloudId) VALUES (1003, 2, 1);"
        "INSERT INTO ArchSPEEAssoc (archGroupId, cloudId, entityId) VALUES (3, 1, 4)");
    const std::string before = databaseRows();
    managers::forceResult("MMEntityPropDB::setIntValue", 5);
    const std::string answer = send(
        kControl, request(3,
                          "storagePolicyId=\"3\" enabled=\"1\" cloudId=\"2\" startTime=\"1738368000\" "
                          "alertGB=\"7\"",
                          "<applications clientId=\"201\" appTypeId=\"1\" instanceId=\"1\" backupSetId=\"1\" "
                          "subclientId=\"2\" action=\"2\"/>"));
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    EXPECT_NE(answer.find("CIAlertGB"), std::string::npos) << answer;
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ContentIndexingControl, FailuresAnswerTheirText) {
    const struct {
        const char* name;
        std::string xml;
        const char* forced;
        const char* text;
    } cases[] = {
        {"no settings to update", request(3, "storagePolicyId=\"2\" enabled=\"1\" cloudId=\"1\""), nullptr,
         "storage policy [2]"},
        {"unknown operation", request(7, "storagePolicyId=\"3\""), nullptr, "not supported"},
        {"settings exist already", request(16, "storagePolicyId=\"3\" enabled=\"1\" cloudId=\"1\""), nullptr,
         "Failed to create the content indexing properties of storage policy [3]."},
        {"subclients not stored",
         request(16, "storagePolicyId=\"2\" enabled=\"1\" cloudId=\"1\"", "<applications clientId=\"201\"/>"),
         "AMContentIndexingApp::setApplications", "Failed to store the content indexing subclients"},
        {"start time beyond 32 bits",
         request(16, "storagePolicyId=\"2\" enabled=\"1\" startTime=\"4294967296\""), nullptr,
         "[4294967296] of [rules/startTime]"},
        {"not well-formed", "<ContentIndexingControlReq operation=\"16\">", nullptr, ""},
        // Settings of a policy that does not exist are not stored.
        {"no such policy", request(16, "storagePolicyId=\"99\" enabled=\"1\" cloudId=\"1\""), nullptr,
         "The request names something that does not exist."},
        {"no policy", request(16, "storagePolicyId=\"0\" enabled=\"1\" cloudId=\"1\""), nullptr,
         "The request names something that does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = databaseRows();
        if (c.forced) managers::forceResult(c.forced, 5);
        const std::string answer = send(kControl, c.xml);
        managers::clearForcedResults();
        EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
        EXPECT_NE(answer.find(c.text), std::string::npos) << answer;
        EXPECT_EQ(databaseRows(), before);
    }
    EXPECT_TRUE(auditRecords().empty());
}

// A create that asks for no indexing stores nothing and answers without an error object.
TEST_F(ContentIndexingControl, ACreateWithoutCloudStoresNothing) {
    const std::string before = databaseRows();
    const std::string answer =
        send(kControl, request(16, "storagePolicyId=\"2\" enabled=\"1\" cloudId=\"0\""));
    EXPECT_EQ(answer.find("outcome"), std::string::npos) << answer;
    EXPECT_NE(answer.find("ContentIndexingControlResp"), std::string::npos) << answer;
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

// The operator holds right 226 on policy 2 only: a change of policy 3 is refused, changes nothing and is
// alerted; the same change of policy 2 is made.
TEST_F(ContentIndexingControl, TheRightToChangeThePolicyIsTested) {
    const std::string before = databaseRows();
    std::string answer =
        send(kControl, example("controls/onMsgContentIndexingControl.delete.xml"), kOperator);
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].rfind("4001/12 3: ", 0), 0u) << alerts()[0];

    answer = send(kControl, example("controls/onMsgContentIndexingControl.xml"), kOperator);
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(auditRecords(false).back().rfind("0x5400001d 2 17/2:", 0), 0u);
}

}  // namespace
