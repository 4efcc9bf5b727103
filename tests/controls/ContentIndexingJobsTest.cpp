// Content-indexing operations on listed jobs (onMsgPerformCIOperations, which the host calls by name),
// and the subclient lists of a policy's associations with their difference and audit lines.
#include <gtest/gtest.h>

#include <list>

#include "ControlsWorld.h"
#include "DatabaseReaders.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/VuZezAudit.h"
#include "host/envelope/MessageInfo.h"
#include "managers/ForcedResults.h"
#include "messages/TwEntities/SubClientEntity.h"

namespace {

class ContentIndexingJobs : public ControlsWorld {
  protected:
    // The handler's result; `answer` holds what it wrote.
    int perform(const std::string& flags, const std::vector<int>& jobIds, std::uint32_t user = kAdmin) {
        std::string xml = "<CIOperationsReq " + flags + ">";
        for (int id : jobIds) xml += "<jobs zoneraId=\"2\" jobId=\"" + std::to_string(id) + "\"/>";
        answer = xml + "</CIOperationsReq>";
        MessageInfo info;
        info.userId = user;
        info.browserSessionId = 10 + user;
        EvArchMgr mgr;
        mgr.setUserId(user);
        return mgr.onMsgPerformCIOperations(&info, answer);
    }
    static std::string jobs() {
        return queryText(
            "SELECT group_concat(jobId || ':' || contentIndexFlag, ' ') FROM "
            "(SELECT * FROM archJobContentIndex WHERE jobId < 5000 ORDER BY jobId)");
    }
    static std::string indexData() {
        return queryText("SELECT group_concat(jobId || '@' || cloudId, ' ') FROM archJobContentIndexData");
    }
    std::string answer;
};

TEST_F(ContentIndexingJobs, OneHundredTwentyJobsAreAuditedInParametersOfFifty) {
    execSql(
        "WITH RECURSIVE n(i) AS (SELECT 5001 UNION ALL SELECT i + 1 FROM n WHERE i < 5120) "
        "INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, contentIndexFlag, cloudId) "
        "SELECT i, 2, 2, 64, 1 FROM n");
    std::vector<int> ids;
    for (int id = 5001; id <= 5120; ++id) ids.push_back(id);
    EXPECT_EQ(perform("repick=\"1\"", ids), 0) << answer;
    EXPECT_NE(answer.find("Successful"), std::string::npos) << answer;
    EXPECT_EQ(
        queryInt("SELECT COUNT(*) FROM archJobContentIndex WHERE jobId > 5000 AND contentIndexFlag = 16"),
        120);
    const std::vector<std::string> params =
        queryRows("SELECT value FROM EvAuditArguments ORDER BY auditId, paramOrder, argOrder");
    auto list = [](int from, int to, const char* lead) {
        std::string text = lead;
        for (int id = from; id <= to; ++id) text += (id == from ? "" : ", ") + std::to_string(id);
        return text;
    };
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0], list(5001, 5050, ""));
    EXPECT_EQ(params[1], list(5051, 5100, ", "));
    EXPECT_EQ(params[2], list(5101, 5120, ", "));
    EXPECT_EQ(queryText("SELECT printf('0x%x', operationId) FROM EvAuditRecords"), "0x5400001c");
}

// Each flag takes the jobs in its states; clearing a pick alone deletes index data only of the jobs that
// were indexed, whatever the last job's state, and with a repick of every job it was cleared on.
TEST_F(ContentIndexingJobs, EachFlagTreatsTheJobsOfItsStates) {
    execSql("INSERT INTO archJobContentIndexData (jobId, zoneraId, cloudId) VALUES (1003, 2, 1)");
    execSql(
        "INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, appId, contentIndexFlag, cloudId) "
        "VALUES (1004, 2, 2, 1, 16, 1)");
    execSql("INSERT INTO archJobContentIndexData (jobId, zoneraId, cloudId) VALUES (1004, 2, 1)");
    EXPECT_EQ(perform("clearPick=\"1\"", {1004}), 0) << answer;
    EXPECT_EQ(indexData(), "1001@1 1003@1 1004@1") << "job 1004 was picked, not indexed";

    EXPECT_EQ(perform("clearPick=\"1\" repick=\"1\"", {1001, 1003}), 0) << answer;
    EXPECT_EQ(jobs(), "1001:0 1002:0 1003:0 1004:0");
    EXPECT_EQ(indexData(), "1004@1") << "the repick prunes both jobs the pick was cleared on";
    EXPECT_EQ(auditRecords(false).back(), "0x5400001b 1 0/0: 0x55000003(1001, 1003)");

    // A pick needs state 0 and a cloud: none qualifies, nothing is audited.
    const size_t records = auditRecords().size();
    EXPECT_EQ(perform("pick=\"1\"", {1002}), 0) << answer;
    EXPECT_EQ(jobs(), "1001:0 1002:0 1003:0 1004:0");
    EXPECT_EQ(auditRecords().size(), records);

    // No flag: nothing is read or written.
    EXPECT_EQ(perform("", {1001}), 0) << answer;
    EXPECT_NE(answer.find("Successful"), std::string::npos);
}

// A failure after the state changes (the pruning) leaves every job as it was; a job the user may not
// change refuses the whole request.
TEST_F(ContentIndexingJobs, FailuresAndRefusalsChangeNothing) {
    const std::string before = databaseRows();
    managers::forceResult("AMContentIndexingProp::pruneContentIndex", 7);
    EXPECT_EQ(perform("repick=\"1\"", {1001}), 1) << answer;
    managers::clearForcedResults();
    EXPECT_NE(answer.find("Failed to delete the data or the content index data of the jobs."),
              std::string::npos)
        << answer;
    EXPECT_EQ(perform("deleteIndex=\"1\"", {1001, 1003}, kOperator), 1) << answer;
    EXPECT_EQ(perform("deleteIndex=\"1\"", {4242}), 1) << answer;
    EXPECT_NE(answer.find("Failed to retrieve information from Archfile table ."), std::string::npos);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

// The subclients of policy 2's backup-copy association before and after a change, their two differences
// and the audit lines of each: the client, then the application tree (with the instance for type 80).
TEST_F(ContentIndexingJobs, SubclientListsTheirDifferenceAndAuditLines) {
    execSql(
        "INSERT INTO APP_bNYType (type, name) VALUES (80, 'Exchange Mailbox');"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, "
        "dataArchGrpID, logArchGrpID, subclientName, subclientStatus) VALUES "
        "(3, 201, 80, 1, 1, 3, 2, 0, 'mailbox', 0), (4, 201, 1, 1, 1, 4, 2, 0, 'logs', 0);"
        "INSERT INTO archGroupToApp (archGroupId, appId, assocType) VALUES (2, 3, 1), (2, 1, 1), (2, 4, 2)");
    EvArchMgr mgr;
    std::list<TwEntities::SubClientEntity> before, after, deferred, added, removed;
    ASSERT_TRUE(mgr.getSubclientList(0, 2, before, 1));
    ASSERT_TRUE(mgr.getSubclientList(0, 2, deferred, 2));
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred.front().subclientName.get(), "logs");
    execSql("DELETE FROM archGroupToApp WHERE appId = 3; UPDATE archGroupToApp SET assocType = 1");
    ASSERT_TRUE(mgr.getSubclientList(0, 2, after, 1));
    mgr.diffSubclients(after, before, added);
    mgr.diffSubclients(before, after, removed);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);

    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(0x540000bd, 1);
    EXPECT_FALSE(mgr.gatGenerator(message, audit, added, 0));
    mgr.gatGenerator(message, audit, removed, 0);
    ASSERT_EQ(audit.guiAudit(0), 0);
    EXPECT_EQ(auditRecords(false).back(),
              "0x540000bd 1 0/0: 0x5500059c(fileserver) 0x5500059b(File System|defaultBackupSet|logs) "
              "0x5500059c(fileserver) 0x5500059a(Exchange Mailbox|DefaultInstance|defaultBackupSet|mailbox)");
}

}  // namespace
