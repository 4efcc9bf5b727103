// Moving subclients between storage policies by XML request: which policies each subclient ends on, the
// fulls that follow the move, the audit record with its HTML lists, and every refusal with what it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/GenericResp.h"

namespace {

// A move from policy `from` to policy `to` of the listed subclients, or of all when none is listed.
std::string moveRequest(int user, long long from, long long to, const std::vector<int>& subclients,
                        int forceFull = 0, int syntheticFull = 0) {
    // Only ids 2 and 3 get their fixture names. Every other id (0, -1, 1, 4, 7, 8, 99) is sent as
    // "Other", the name the tests give the rows they insert with ids 4 and 7.
    const auto name = [](long long id) {
        return id == 2 ? "Daily backups" : id == 3 ? "Monthly archive" : "Other";
    };
    // zoneraId is always 0 here. The old and new policies go by both id and name, and subclient
    // elements follow; an empty list asks the handler to move every subclient of the old policy.
    std::string xml =
        "<ReassociateStoragePolicyReq forceFull=\"" + std::to_string(forceFull) + "\" syntheticFull=\"" +
        std::to_string(syntheticFull) + "\"><header><user userId=\"" + std::to_string(user) +
        "\"/></header><zonera zoneraId=\"0\"/><oldPolicy storagePolicyId=\"" + std::to_string(from) +
        "\" storagePolicyName=\"" + name(from) + "\"/><newPolicy storagePolicyId=\"" + std::to_string(to) +
        "\" storagePolicyName=\"" + name(to) + "\"/>";
    // Ids are written as given, so a duplicate such as {2, 2} appears twice in the request.
    for (int id : subclients) xml += "<subclients subclientId=\"" + std::to_string(id) + "\"/>";
    return xml + "</ReassociateStoragePolicyReq>";
}

// Each row reads id|data policy|log policy. For example, "2|3|0" is subclient 2 with its data on
// policy 3 and no log policy.
constexpr const char* kPolicies = "SELECT id, dataArchGrpID, logArchGrpID FROM APP_Application ORDER BY id";
// This is the separator the audit HTML puts before each subclient line. Tests match it character
// for character; it is 17 characters long.
constexpr const char* kLine = "<BR> &nbsp;&nbsp ";

class ReassociatePolicy : public PolicyWorldTest {
  protected:
    // Sends the request on a fresh handler; its result, with the handler's error and the response.
    struct Sent {
        // The handler's return value.
        bool ok;
        // Read from the handler after the call, so it reflects only this request.
        long long error;
        // The response parsed back out of the text the handler left in place of the request.
        App::GenericResp answer;
    };
    // The handler overwrites its argument with the response, so it gets a copy that is then
    // parsed. A new handler for each call keeps m_errorCode from an earlier case out of later
    // ones.
    static Sent move(const std::string& request) {
        EvArchMgrXML handler(0, nullptr);
        std::string xml = request;
        const bool ok = handler.onMsgReassociateArchiveGroup(xml);
        return {ok, handler.m_errorCode, messageOf<App::GenericResp>(xml)};
    }

    // The HTML lists of an audit record's moved subclients.
    static std::vector<std::string> htmlLists(const std::string& record) {
        std::vector<std::string> lists;
        const std::string mark = " 0x5500059d(";
        for (size_t at = record.find(mark); at != std::string::npos; at = record.find(mark, at + 1)) {
            const size_t start = at + mark.size();
            // The +7 keeps the seven characters of "</HTML>" and drops the closing parenthesis.
            // For "0x5500059d(<HTML>…</HTML>)", the substring runs from the first '<' to the last
            // '>'. Searching again from at + 1 finds further lists when a record is cut into
            // several.
            lists.push_back(record.substr(start, record.find("</HTML>)", start) + 7 - start));
        }
        return lists;
    }
};

TEST_F(ReassociatePolicy, ListedSubclientsMoveAndOneRecordListsThemByClient) {
    // Admin lists subclients 1 and 2. Subclient 3 is already on policy 3 and stays there.
    const Sent sent = move(moveRequest(1, 2, 3, {1, 2}));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    EXPECT_EQ(sent.answer.errorCode.get(), 0);
    EXPECT_FALSE(sent.answer.warningMessage.isSet());
    // Subclient 2 backs up its data only to policy 2: its log policy stays none.
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|3|3", "2|3|0", "3|3|3"}));
    // The entity is the old policy (17/2), and the parameters carry the old and new names. Both
    // moved subclients belong to fileserver, so one list holds one client header with a line for
    // each subclient, in order.
    EXPECT_EQ(
        auditRecords(),
        std::vector<std::string>{
            "0x5400000a 1 17/2: 0x5500001c(Daily backups) 0x5500001d(Monthly archive) "
            "0x5500059d(<HTML><BR>Client [fileserver]<BR> &nbsp;&nbsp File "
            "System/defaultBackupSet/default<BR> &nbsp;&nbsp File System/defaultBackupSet/documents<BR> "
            "&nbsp;&nbsp </HTML>)"});
    EXPECT_TRUE(alerts().empty()) << "a move sends no alert";
}

TEST_F(ReassociatePolicy, EachSubclientKeepsThePolicyTheMoveDoesNotConcern) {
    const struct {
        int id;
        int data, log;      // before the move from policy 2 to policy 3
        const char* after;  // id|data|log
    } cases[] = {
        {10, 2, 2, "10|3|3"},  // both on the old policy
        {11, 2, 0, "11|3|0"},  // data on the old policy, no log policy
        {12, 2, 7, "12|3|7"},  // data on the old policy, log elsewhere
        {13, 7, 2, "13|7|3"},  // log on the old policy, data elsewhere
    };
    std::vector<int> listed;
    // The fixture rows are expected unchanged because subclients 1 to 3 are not listed.
    std::vector<std::string> expected = {"1|2|2", "2|2|0", "3|3|3"};
    // Each case inserts a subclient on client 201 named sc<id>, with appNumber equal to its id,
    // lists it, and adds its expected row after the fixture rows.
    for (const auto& c : cases) {
        execSql(
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, "
            "dataArchGrpID, logArchGrpID, subclientName, subclientStatus) VALUES (" +
            std::to_string(c.id) + ", 201, 1, 1, 1, " + std::to_string(c.id) + ", " + std::to_string(c.data) +
            ", " + std::to_string(c.log) + ", 'sc" + std::to_string(c.id) + "', 0)");
        listed.push_back(c.id);
        expected.push_back(c.after);
    }
    const Sent sent = move(moveRequest(1, 2, 3, listed));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    // Only a field that named policy 2 is rewritten. Case 13 keeps data 7 and gets log 3, and case
    // 12 keeps log 7.
    EXPECT_EQ(rows(kPolicies), expected);
    // Every subclient moved is named in the record, also the one whose logs only were on the old policy.
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    // The trailing <BR> anchors the whole name, so a longer name that starts with these characters
    // would not count.
    for (const char* name : {"/sc10<BR>", "/sc11<BR>", "/sc12<BR>", "/sc13<BR>"})
        EXPECT_NE(audit[0].find(name), std::string::npos) << name << " in " << audit[0];
}

TEST_F(ReassociatePolicy, AllSubclientsMoveAndTheirFullsAreQueuedOnTheNewPolicyAfterTheCommit) {
    // With no subclient listed, every subclient of policy 2 moves, and forceFull and syntheticFull
    // are both set.
    const Sent sent = move(moveRequest(1, 2, 3, {}, 1, 1));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    EXPECT_EQ(rows("SELECT id, dataArchGrpID FROM APP_Application ORDER BY id"),
              (std::vector<std::string>{"1|3", "2|3", "3|3"}));
    // Only subclients 1 and 2 actually moved, so only they get forced fulls and queued jobs;
    // subclient 3 was already on policy 3. The jobs are queued with archGrpId 3, the new policy.
    EXPECT_EQ(rows("SELECT appId FROM APP_ForcedFullBackup ORDER BY appId"),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(rows("SELECT appId, archGrpId, status FROM JMRunningJobs ORDER BY appId"),
              (std::vector<std::string>{"1|3|2", "2|3|2"}));
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    // A move of all subclients opens its record with 0x5400000b, while listed moves open with
    // 0x5400000a.
    EXPECT_EQ(audit[0].rfind("0x5400000b 1 17/2: 0x5500001c(Daily backups) 0x5500001d(Monthly archive) ", 0),
              0u)
        << audit[0];
    EXPECT_EQ(htmlLists(audit[0]).size(), 1u);
}

TEST_F(ReassociatePolicy, ATargetBelowIdTwoIsAuditedWithoutAName) {
    const struct {
        long long to;
        const char* target;
    } cases[] = {{1, "0x55000263()"}, {3, "0x5500001d(Monthly archive)"}};
    // Policy 7 is the source for both cases, and its name "Other" matches what moveRequest sends
    // for id 7.
    execSql("INSERT INTO archGroup (id, name) VALUES (7, 'Other')");
    size_t audited = 0;
    for (const auto& c : cases) {
        // This reset is needed because the first case leaves subclient 3 on policy 1.
        execSql("UPDATE APP_Application SET dataArchGrpID = 7, logArchGrpID = 7 WHERE id = 3");
        const Sent sent = move(moveRequest(1, 7, c.to, {3}));
        ASSERT_TRUE(sent.ok) << c.to << ": " << sent.answer.errorMessage.get();
        const std::vector<std::string> audit = auditRecords();
        // Records accumulate across cases, so the expected count rises by one on each pass.
        ASSERT_EQ(audit.size(), ++audited) << c.to;
        EXPECT_EQ(
            audit.back().rfind(std::string("0x5400000a 1 17/7: 0x5500001c(Other) ") + c.target + " ", 0), 0u)
            << audit.back();
    }
}

TEST_F(ReassociatePolicy, NamesInTheAuditListsAreEscapedAndAListIsCutOnlyBetweenSubclients) {
    // In SQL, '' is one quote, so the client name holds <, >, &, " and ' for the escaping check.
    execSql(
        "INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES "
        "(202, 'db<script>&\"x''', 'db.lan', 'db', 0)");
    constexpr int kMany = 30;
    // Thirty subclients named sub<b>100 to sub<b>129, all on policy 2 and on the same client, make
    // the list long enough to be cut.
    for (int i = 0; i < kMany; ++i)
        execSql(
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, "
            "dataArchGrpID, logArchGrpID, subclientName, subclientStatus) VALUES (" +
            std::to_string(100 + i) + ", 202, 1, 1, 1, " + std::to_string(100 + i) + ", 2, 2, 'sub<b>" +
            std::to_string(100 + i) + "', 0)");
    const Sent sent = move(moveRequest(1, 2, 3, {}));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    const std::vector<std::string> lists = htmlLists(audit[0]);
    // At least two lists means the record was cut.
    ASSERT_GE(lists.size(), 2u) << audit[0];

    int subclients = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
        const std::string& list = lists[i];
        EXPECT_EQ(list.rfind("<HTML><BR>Client [", 0), 0u) << "each list starts with its client: " << list;
        EXPECT_EQ(list.find("<b>"), std::string::npos) << list;
        EXPECT_EQ(list.find("<script>"), std::string::npos) << list;
        // The count runs over all lists; a total of 30 shows that no subclient was lost or
        // repeated at a cut.
        for (size_t at = list.find("/sub&lt;b&gt;"); at != std::string::npos;
             at = list.find("/sub&lt;b&gt;", at + 1))
            ++subclients;
        // The last list has no size bound, because nothing follows it.
        if (i + 1 == lists.size()) continue;
        // Cut once the text passed 800 characters, and not before: without its last subclient it did not.
        const std::string body = list.substr(0, list.size() - 7);
        EXPECT_GT(body.size(), 800u);
        // The search starts one character before that trailing separator. For a 900-character
        // body, the trailing separator starts at 883 and the search begins at 882, so it finds the
        // separator before the last subclient. That separator ending by 800 shows the cut did not
        // come too early.
        const size_t lastLine = body.rfind(kLine, body.size() - std::string(kLine).size() - 1);
        EXPECT_LE(lastLine + std::string(kLine).size(), 800u) << body;
    }
    EXPECT_EQ(subclients, kMany);
    // Each of the five special characters is escaped, with the quote as &#39;.
    EXPECT_NE(audit[0].find("Client [db&lt;script&gt;&amp;&quot;x&#39;]"), std::string::npos) << audit[0];
}

TEST_F(ReassociatePolicy, RefusalsAnswerTheirErrorAndLeaveTheDatabaseAsItWas) {
    // A snapshot job waiting for its catalog: the move withdraws it inside its transaction.
    execSql("INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1)");
    execSql(
        "INSERT INTO JMJobSnapDeferredCatalogStats (jobId, zoneraId, catalogStatus, disabled, appId, "
        "archGrpId, unPickReason) VALUES (1, 2, 101, 0, 1, 2, 0)");
    // Flag 256 on policy 8 is what the "target is a global policy" case relies on.
    execSql("INSERT INTO archGroup (id, name, flags) VALUES (8, 'Global pool', 256)");
    const struct {
        const char* name;
        std::string request;
        const char* forced;  // a result forced through the managers' test hook
        long long error;
    } cases[] = {
        {"no right on the old policy", moveRequest(3, 2, 3, {1}), nullptr, 0x230006ed},
        {"no right on the target policy", moveRequest(2, 2, 3, {1}), nullptr, 0x230006ed},
        {"target is a global policy", moveRequest(1, 2, 8, {1}), nullptr, 0x50000121},
        {"target does not exist", moveRequest(1, 2, 99, {1}), nullptr, 0x50000120},
        {"no target, with fulls to force", moveRequest(1, 2, 0, {}, 1, 1), nullptr, 0x50000120},
        {"no target for a listed subclient", moveRequest(1, 2, 0, {1}), nullptr, 0x50000120},
        {"an old policy below 1", moveRequest(1, -1, 3, {1}), nullptr, 0x23000db1},
        {"an old policy that does not exist", moveRequest(1, 99, 3, {}), nullptr, 0x23000db1},
        {"a subclient of the target among those listed", moveRequest(1, 2, 3, {1, 3}), nullptr, 0x41000037},
        {"unknown subclient", moveRequest(1, 2, 3, {1, 99}), nullptr, 0x41000037},
        {"backups of a listed subclient run", moveRequest(1, 2, 3, {1}),
         "TWManageDBForJM::areBackupsRunningForSubClient", 0x41000007},
        {"running jobs cannot be asked for", moveRequest(1, 2, 3, {}),
         "TWManageDBForJM::areBackupJobsRunningForArchGroup", 0x41000006},
        {"a listed subclient is not moved", moveRequest(1, 2, 3, {1, 2}),
         "ApplicationId::updateArchiveGroups", 0x23000155},
        {"all subclients are not moved", moveRequest(1, 2, 3, {}), "ApplicationQuery::updateAppIdsSPs",
         0x23000155},
    };
    // The snapshot is taken once, with the deferred catalog job present. Every refusal must leave
    // even that job's row as it was.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // Results are forced just for this case and cleared right after it, so a forced failure
        // cannot leak into the next case.
        if (c.forced) managers::forceResult(c.forced, 1);
        const Sent sent = move(c.request);
        managers::clearForcedResults();
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, c.error) << c.name;
        EXPECT_NE(sent.answer.errorCode.get(), 0) << c.name;
        EXPECT_FALSE(sent.answer.errorMessage.get().empty()) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    // Only the two rights refusals send alerts. Guest 3 is refused on the old policy, and the
    // operator, who holds rights on policy 2 alone, is refused on the target.
    EXPECT_TRUE(auditRecords().empty());
    expectRefusalAlerts({"Daily backups", "Monthly archive"});
}

// A user with the right on two policies lists a subclient of a third one: nothing moves, whatever the
// target, and nothing is audited.
TEST_F(ReassociatePolicy, ASubclientOfAnotherPolicyIsNeverMoved) {
    execSql("INSERT INTO archGroup (id, name) VALUES (4, 'Other')");
    execSql(
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, "
        "dataArchGrpID, "
        "logArchGrpID, subclientName, subclientStatus) VALUES (4, 201, 1, 1, 1, 4, 4, 4, 'foreign', 0)");
    // This gives the operator a right on policy 3, so rights are not what refuses these moves.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 3, 226)");
    const std::string before = databaseRows();
    const struct {
        const char* name;
        std::string request;
        long long error;
    } cases[] = {
        {"to the other policy of the user", moveRequest(2, 2, 3, {1, 4}), 0x41000037},
        {"only the foreign subclient", moveRequest(2, 2, 3, {4}), 0x41000037},
        {"to the holder of subclients of no policy", moveRequest(2, 2, 1, {4}), 0x41000037},
        {"to no policy at all", moveRequest(2, 2, 0, {4}), 0x50000120},
    };
    for (const auto& c : cases) {
        const Sent sent = move(c.request);
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, c.error) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    // This is the catalogue text for 0x41000037 with the subclient id and the old policy's name
    // filled in.
    EXPECT_EQ(move(moveRequest(2, 2, 3, {4})).answer.errorMessage.get(),
              "Subclient [4] was not found: it is not a subclient of storage policy [Daily backups]");
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty()) << "no right was refused";
}

// The holder of subclients of no policy is nobody's: the user moves its own subclients there without a
// right on it.
TEST_F(ReassociatePolicy, SubclientsGoToTheHolderWithoutARightOnIt) {
    // The operator holds no right on policy 1. The duplicated subclient 2 is moved once and
    // audited in one record, with an empty 0x55000263() as its target.
    const Sent sent = move(moveRequest(2, 2, 1, {2, 2}));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|2|2", "2|1|0", "3|3|3"}));
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].rfind("0x5400000a 2 17/2: 0x5500001c(Daily backups) 0x55000263() ", 0), 0u)
        << audit[0];
}

TEST_F(ReassociatePolicy, RunningBackupsStopTheMoveOfTheirSubclientOnly) {
    // A running job with appId 1 on policy 2 blocks only subclient 1.
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES "
        "(5001, 2, 1, 2, 1, 1)");
    EXPECT_EQ(move(moveRequest(1, 2, 3, {1})).error, 0x41000007);
    // Moving all subclients is refused with the same per-subclient error, 0x41000007, not with
    // 0x41000006.
    EXPECT_EQ(move(moveRequest(1, 2, 3, {})).error, 0x41000007);
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|2|2", "2|2|0", "3|3|3"}));
    EXPECT_TRUE(move(moveRequest(1, 2, 3, {2})).ok);
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|2|2", "2|3|0", "3|3|3"}));
}

// The move is committed with its audit record: what fails after it is a warning that says the move was
// made and what did not follow.
TEST_F(ReassociatePolicy, FailuresAfterTheCommitAreWarningsOnTheAuditedMove) {
    constexpr const char* kMoved =
        "The subclients were moved from storage policy [Daily backups] to storage policy [Monthly archive]. ";
    const struct {
        const char* name;
        std::vector<const char*> forced;
        int forceFull, syntheticFull;
        std::string warning;  // in the response
    } cases[] = {
        {"forcing the fulls",
         {"ArchiveManagerKH::forceNextBackupAsFullForSCList"},
         1,
         0,
         std::string(kMoved) + "The next backups of storage policy [2] could not be made full."},
        {"queueing the synthetic fulls",
         {"JMAppMgr::submitSyntheticFullForSCList"},
         0,
         1,
         std::string(kMoved) + "Synthetic full backups could not be queued."},
        {"both fulls",
         {"ArchiveManagerKH::forceNextBackupAsFullForSCList", "JMAppMgr::submitSyntheticFullForSCList"},
         1,
         1,
         std::string(kMoved) + "The next backups of storage policy [2] could not be made full. Synthetic "
                               "full backups could not "
                               "be queued."},
        {"releasing the old policy's resources",
         {"MMResourceToJobDB::releaseAllCachedResources"},
         0,
         0,
         "Resources of storage policy [2] were not released."},
    };
    size_t audited = 0;
    for (const auto& c : cases) {
        // Subclient 1 is put back on policy 2 before each case, because the previous case moved
        // it.
        execSql("UPDATE APP_Application SET dataArchGrpID = 2, logArchGrpID = 2 WHERE id = 1");
        for (const char* forced : c.forced) managers::forceResult(forced, 1);
        const Sent sent = move(moveRequest(1, 2, 3, {1}, c.forceFull, c.syntheticFull));
        managers::clearForcedResults();
        EXPECT_TRUE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, 0) << c.name;
        EXPECT_EQ(sent.answer.errorCode.get(), 0) << c.name;
        EXPECT_FALSE(sent.answer.errorMessage.isSet()) << c.name;
        EXPECT_EQ(sent.answer.warningMessage.get(), c.warning) << c.name;
        EXPECT_EQ(rows("SELECT dataArchGrpID, logArchGrpID FROM APP_Application WHERE id = 1"),
                  std::vector<std::string>{"3|3"})
            << c.name;
        const std::vector<std::string> records = auditRecords();
        // Records accumulate, so each committed move adds exactly one record.
        ASSERT_EQ(records.size(), ++audited) << c.name << ": a committed move is audited";
        EXPECT_EQ(records.back().rfind(
                      "0x5400000a 1 17/2: 0x5500001c(Daily backups) 0x5500001d(Monthly archive) ", 0),
                  0u)
            << c.name << ": the record names the move\n"
            << records.back();
    }
    // None of the forced failures left a forced-full row or a queued job behind.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_ForcedFullBackup"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMRunningJobs"), 0);
}

TEST_F(ReassociatePolicy, SnapshotJobsOfTheOldPolicyAreWithdrawnOrAnnouncedAndTheMoveGoesOn) {
    execSql("INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1)");
    execSql("INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, sourceCopyId) VALUES (2, 1, 0)");
    // Deferred job 1 is on policy 2 and job 2 is on policy 3. Snapshot job 3 belongs to subclient
    // 2, "documents", on policy 2.
    execSql(
        "INSERT INTO JMJobSnapDeferredCatalogStats (jobId, zoneraId, catalogStatus, disabled, appId, "
        "archGrpId, unPickReason) VALUES (1, 2, 101, 0, 1, 2, 0), (2, 2, 101, 0, 3, 3, 0)");
    execSql(
        "INSERT INTO JMJobSnapshotStats (jobId, zoneraId, materializationStatus, disabled, appId, archGrpId) "
        "VALUES (3, 2, 102, 0, 2, 2)");
    // The target has much data still to copy: accepted, with a notice.
    managers::forceResult("PropertiesQuery::checkIsStoragePolicyEntityAssociationAllowed", 0x500000cb);
    const Sent sent = move(moveRequest(1, 2, 3, {}));
    ASSERT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    EXPECT_EQ(sent.answer.errorCode.get(), 0);
    EXPECT_EQ(sent.answer.warningMessage.get(), "Snapshot jobs waiting for their catalog were withdrawn.");
    // Only job 1, the one on the old policy, is disabled with unPickReason 16; job 2 on policy 3
    // is untouched.
    EXPECT_EQ(rows("SELECT jobId, disabled, unPickReason FROM JMJobSnapDeferredCatalogStats ORDER BY jobId"),
              (std::vector<std::string>{"1|1|16", "2|0|0"}));
    EXPECT_EQ(rows("SELECT id, dataArchGrpID FROM APP_Application ORDER BY id"),
              (std::vector<std::string>{"1|3", "2|3", "3|3"}));
    // Job 3 is announced in the log, not withdrawn, and it names its subclient and the old policy.
    EXPECT_TRUE(
        log.contains("There are pending snap jobs for subclient [documents] which need to be backup "
                     "copied. Run backup copy workflow job on old storage policy [Daily backups] ID [2]"));
    EXPECT_TRUE(
        log.contains("the storage policy [Monthly archive] has significant amount of pending data to copy"));
}

TEST_F(ReassociatePolicy, MediaAgentRightsStandInForBothPoliciesWhenTheSettingIsOn) {
    // The guest receives permission 8 on media agents 101 and 102 under entity type 11, and no
    // right on either policy.
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8), "
        "(3, 11, 102, 8)");
    EXPECT_EQ(move(moveRequest(3, 2, 3, {1})).error, 0x230006ed) << "the setting is off";
    // INSERT OR REPLACE turns the setting on whether or not a row for it already exists.
    execSql(
        "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', "
        "1)");
    const Sent sent = move(moveRequest(3, 2, 3, {1}));
    EXPECT_TRUE(sent.ok) << sent.answer.errorMessage.get();
    // Only subclient 1, the one listed, moves.
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|3|3", "2|2|0", "3|3|3"}));
}

}  // namespace
