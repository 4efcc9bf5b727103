// The operations of the storage policy request by binary message: the same change as the XML request
// leaves the same rows and audit; the settings update keeps what the request leaves out, never stores a
// password it cannot read and never logs one; the reassociation refuses what is not the policy's, escapes
// its audit lines and treats a refusal after the committed move as a warning; the log policy of listed
// database subclients moves with their instance, and a failure there undoes the whole move.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlatformSettingRows.h"
#include "SessionRequests.h"
#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "core/util/PasswordWrapper.h"
#include "managers/ForcedResults.h"

namespace {

// Tests storage policy operations by sending each one as a binary session message to a fresh
// EvArchMgr and checking its result, its replies, the database rows, the audit and the alerts.
// sendPolicyRequest builds that message and collects what the session replied, while sendXml
// drives the XML handler for comparison. The parameterized SameAsXml case runs a change through
// the XML handler first, then through the binary path on a fresh fixture, and compares the rows
// and the audit after sortedParameters has normalized them. Failures come from
// managers::forceResult, and the fixture clears these after each test.
constexpr const char* kPolicies = "SELECT id, dataArchGrpID, logArchGrpID FROM APP_Application ORDER BY id";

// One storage policy request of the admin, as a data message of the session; its result and replies.
struct Answer {
    bool result;
    std::vector<std::string> replies;
};
// Every request carries the two leading records before the caller's records, and user 1 is the
// default. A new manager runs begin, data and end in that order on the same session pointer. The
// result is the data handler's return value, and the replies are read only after end, so replies
// sent at the end of the exchange are included.
Answer sendPolicyRequest(const std::string& records, uint32_t user = 1) {
    auto info = SessionTest::request(user, "record 8010 int 8011\nrecord 4106 int 2\n" + records);
    EvArchMgr mgr;
    mgr.setUserId(user);
    void* session = std::malloc(16);
    mgr.onMsgGUIBeginArchiveGroup(session);
    const bool result = mgr.onMsgGUIDataArchiveGroup(session, info.get());
    mgr.onMsgGUIEndArchiveGroup(session);
    return {result, SessionTest::replies(*info)};
}

// The handler takes a non-const reference and may rewrite it, so the request is copied first. Each
// call uses a new handler.
bool sendXml(bool (EvArchMgrXML::*handler)(std::string&), const std::string& request) {
    EvArchMgrXML h(0, nullptr);
    std::string xml = request;
    return (h.*handler)(xml);
}

// Audit records with their parameters sorted: "op user entity: param param ...".
std::vector<std::string> sortedParameters(const std::vector<std::string>& records) {
    std::vector<std::string> sorted;
    for (const std::string& record : records) {
        const size_t colon = record.find(": ");
        std::vector<std::string> params;
        for (size_t at = colon + 2; at < record.size();) {
            size_t end = record.find(") 0x", at);
            // The last parameter has no following ") 0x", so it runs to the end of the record.
            end = end == std::string::npos ? record.size() : end + 1;
            params.push_back(record.substr(at, end - at));
            at = end + 1;
        }
        std::sort(params.begin(), params.end());
        // The prefix keeps the colon but not the space after it, and each sorted parameter brings
        // back its own leading space.
        std::string line = record.substr(0, colon + 1);
        for (const std::string& p : params) line += " " + p;
        sorted.push_back(line);
    }
    return sorted;
}

class PolicyOperations : public SessionTest {
  protected:
    // The key is stored in the constructor, so it exists before any request of the test is sent.
    PolicyOperations() { putPlatformSetting("Base", "sPasswordKey", std::string(64, 'a')); }
    // Clearing forced results here stops a failure forced in one test from reaching the next.
    void TearDown() override { managers::clearForcedResults(); }
};

// The same change sent both ways, each on a fresh world of its own.
struct BothWays {
    const char* name;
    bool (EvArchMgrXML::*xmlHandler)(std::string&);
    std::string xml;
    std::string records;
};

class SameAsXml : public PolicyOperations, public ::testing::WithParamInterface<BothWays> {};

TEST_P(SameAsXml, LeavesTheSameRowsAndAudit) {
    const BothWays& c = GetParam();
    // The untouched snapshot guards against an XML case that changes nothing, which would make the
    // later equality of rows pass without proving anything.
    const std::string untouched = databaseRows();
    ASSERT_TRUE(sendXml(c.xmlHandler, c.xml));
    const std::string xmlRows = databaseRows();
    const std::vector<std::string> xmlAudit = auditRecords();
    ASSERT_NE(xmlRows, untouched) << "the XML request changed nothing";

    // The binary request must run after this fixture is built so that it starts from a world the
    // XML request has not touched. TestBody is overridden only because testing::Test leaves it
    // pure virtual.
    struct FreshWorld : PolicyOperations {
        void TestBody() override {}
    } fresh;
    const Answer answer = sendPolicyRequest(c.records);
    EXPECT_TRUE(answer.result);
    // A successful binary request sends no reply at all, not even a success status.
    EXPECT_TRUE(answer.replies.empty());
    EXPECT_EQ(databaseRows(), xmlRows);
    // The same parameters; each path lists them in the order of its own comparisons.
    EXPECT_EQ(sortedParameters(auditRecords()), sortedParameters(xmlAudit));
}

// Every XML case sends user 1 and zonera 2 through this shared header.
const std::string kXmlHeader = "<header><user userId=\"1\"/></header><zonera zoneraId=\"2\"/>";

// Test names come from each case's name field. Each records string begins with its operation
// record, and the settings update case uses the same value as kUpdate.
INSTANTIATE_TEST_SUITE_P(
    PolicyRequest, SameAsXml,
    ::testing::Values(
        BothWays{"SettingsUpdate", &EvArchMgrXML::onMsgUpdateArchiveGroup,
                 "<UpdateStoragePolicyReq newName=\"Daily file server backups\" maxStreams=\"60\" "
                 "description=\"Kept a month\">" +
                     kXmlHeader +
                     "<storagePolicy storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"/>" +
                     "</UpdateStoragePolicyReq>",
                 "record 4001 int 3\nrecord 8162 text Kept a month\n" +
                     policyRecord(60, 2, "Daily file server backups")},
        BothWays{"Reassociation", &EvArchMgrXML::onMsgReassociateArchiveGroup,
                 "<ReassociateStoragePolicyReq forceFull=\"1\" syntheticFull=\"0\">" + kXmlHeader +
                     "<oldPolicy storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"/><newPolicy "
                     "storagePolicyId=\"3\" storagePolicyName=\"Monthly archive\"/><subclients "
                     "subclientId=\"1\"/></ReassociateStoragePolicyReq>",
                 "record 4001 int 83\nrecord 4112 int 3\nrecord 8441 int 1\n" + itemRecord(1, false) +
                     policyRecord(50, 2, "Daily backups")},
        BothWays{"Clone", &EvArchMgrXML::onMsgCloneArchiveGroup,
                 "<CloneStoragePolicyReq newName=\"Daily backups (clone)\">" + kXmlHeader +
                     "<sourcePolicy storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"/>"
                     "</CloneStoragePolicyReq>",
                 "record 4001 int 115\n" + policyRecord(0, 2, "Daily backups (clone)")}),
    [](const ::testing::TestParamInfo<BothWays>& i) { return std::string(i.param.name); });

// This prefix makes a request a settings update for the tests below.
const std::string kUpdate = "record 4001 int 3\n";

TEST_F(PolicyOperations, SettingsUpdateKeepsTheFlagWordTheRequestLeavesOut) {
    execSql("UPDATE archGroup SET flags = 34 WHERE id = 2");  // 0x2 and 0x20
    // This request has no 9305 record, so the stored flags must survive it unchanged.
    ASSERT_TRUE(sendPolicyRequest(kUpdate + policyRecord(60, 2, "Daily backups")).result);
    EXPECT_EQ(queryText("SELECT maxStreams || ' ' || flags FROM archGroup WHERE id = 2"), "60 34");
    // A word that is sent replaces the stored one; the audit names the bits that changed.
    ASSERT_TRUE(
        sendPolicyRequest(kUpdate + "record 9305 int 1\n" + policyRecord(60, 2, "Daily backups")).result);
    // Sending 1 replaces 34 (0x22) outright rather than OR-ing into it, which clears 0x2 and 0x20
    // and sets 0x1.
    EXPECT_EQ(queryText("SELECT flags FROM archGroup WHERE id = 2"), "1");
    EXPECT_EQ(auditRecords().back(),
              "0x54000007 1 17/2: 0x5500001a(Daily backups) 0x550000e0() 0x550000e3() 0x550001e2()");
}

TEST_F(PolicyOperations, SettingsUpdateStopsWhenTheCurrentSettingsCannotBeRead) {
    const std::string before = databaseRows();
    // Making the read of the current settings fail must stop the update before any row is written
    // or any alert is raised.
    managers::forceResult("ArchiveManagerKH::getArchGroupInfoWithoutMM", 2);
    const Answer answer = sendPolicyRequest(kUpdate + policyRecord(60, 2, "Daily backups"));
    EXPECT_FALSE(answer.result);
    ASSERT_EQ(answer.replies.size(), 1u);
    // Only the "status 0: " prefix is checked, using rfind from position 0; the message text after
    // it is left free.
    EXPECT_EQ(answer.replies[0].rfind("status 0: ", 0), 0u) << answer.replies[0];
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PolicyOperations, SettingsUpdateRollsBackWhenTheManagerRefusesAndRepliesAtTheEnd) {
    const std::string before = databaseRows();
    // The manager's refusal comes after the request has been read, so the rollback must also undo
    // the description change, and no audit is written.
    managers::forceResult("ArchiveManagerKH::updateArchGroup", 7);
    const Answer answer =
        sendPolicyRequest(kUpdate + "record 8162 text Changed\n" + policyRecord(60, 2, "Daily backups"));
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.replies,
              std::vector<std::string>{"status 0: Storage policy [Daily backups] could not be updated."});
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

TEST_F(PolicyOperations, MediaPasswordIsStoredEncipheredNeverLoggedAndRefusedWhenUnreadable) {
    PasswordWrapper console("secret-word");
    const std::string enciphered = console.encrypt();
    const std::string withPassword = "record 9305 int 16\n";  // 0x10: the policy keeps a media password
    const std::string before = databaseRows();
    // The 7143 text is not output of the cipher, so the request fails with exactly one reply.
    Answer answer = sendPolicyRequest(kUpdate + withPassword + "record 7143 text not enciphered\n" +
                                      policyRecord(50, 2, "Daily backups"));
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.replies.size(), 1u);
    EXPECT_EQ(databaseRows(), before) << "an unreadable password is never stored, nor stored empty";

    // Text enciphered by PasswordWrapper with the fixture's key is accepted. The stored value must
    // be non-empty and must not contain the plain word, and the log must not contain it either.
    answer = sendPolicyRequest(kUpdate + withPassword + "record 7143 text " + enciphered + "\n" +
                               policyRecord(50, 2, "Daily backups"));
    EXPECT_TRUE(answer.result) << (answer.replies.empty() ? "" : answer.replies[0]);
    const std::string stored = queryText("SELECT mediaPassword FROM archGroup WHERE id = 2");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("secret-word"), std::string::npos);
    EXPECT_FALSE(log.contains("secret-word"));
}

TEST_F(PolicyOperations, ReassociationRefusesSubclientsOutsideThePolicyAndTargetsWithoutTheRight) {
    const std::string before = databaseRows();
    // Subclient 3 backs up to policy 3, not to policy 2.
    Answer answer = sendPolicyRequest("record 4001 int 83\nrecord 4112 int 3\n" + itemRecord(3, false) +
                                      policyRecord(50, 2, "Daily backups"));
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.replies, std::vector<std::string>{"status 0: Subclient [3] was not found: it is not a "
                                                       "subclient of storage policy [Daily backups]"});
    // The operator may change policy 2 only: moving its subclients onto policy 3 is refused.
    answer = sendPolicyRequest("record 4001 int 83\nrecord 4112 int 3\n" + itemRecord(1, false) +
                                   policyRecord(50, 2, "Daily backups"),
                               2);
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.replies,
              std::vector<std::string>{
                  "status 0: User [operator] does not have permission [226] on entity [17:3]."});
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"12 2 'Daily backups': Operation on storage policy [Monthly archive] "
                                       "denied: User [operator] does not have permission [226] on entity "
                                       "[17:3]."});
    // Neither refusal leaves any row changed.
    EXPECT_EQ(databaseRows(), before);
}

TEST_F(PolicyOperations, ReassociationEscapesNamesAndWarnsWhenSyntheticFullsAreRefusedAfterTheMove) {
    execSql("UPDATE APP_Application SET subclientName = '<b>default</b>' WHERE id = 1");
    // Queuing synthetic fulls fails only after the move has committed, so the result stays true
    // and the reply carries status 7 instead of 0.
    managers::forceResult("JMAppMgr::submitSyntheticFullForSCList", 1);
    const Answer answer = sendPolicyRequest("record 4001 int 83\nrecord 4112 int 3\nrecord 8441 int 2\n" +
                                            itemRecord(1, false) + policyRecord(50, 2, "Daily backups"));
    EXPECT_TRUE(answer.result);
    ASSERT_EQ(answer.replies.size(), 1u);
    EXPECT_EQ(
        answer.replies[0],
        "status 7: The subclients were moved from storage policy [Daily backups]. Synthetic full backups "
        "could not be queued.");
    // Subclient 1 now has policy 3 for both data and logs. Subclient 2 keeps its values, and
    // subclient 3 was already on policy 3.
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|3|3", "2|2|0", "3|3|3"}));
    ASSERT_EQ(auditRecords().size(), 1u);
    // The angle brackets of the subclient name appear entity-escaped in the single audit record.
    EXPECT_NE(auditRecords()[0].find("&lt;b&gt;default&lt;/b&gt;"), std::string::npos) << auditRecords()[0];
}

TEST_F(PolicyOperations, LogItemsMoveTheirInstanceAndAFailureThereUndoesTheWholeMove) {
    // Subclients 4 and 5: a database agent (22) in instance 7 of the file server, on policy 2.
    execSql(
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, "
        "dataArchGrpID, "
        "logArchGrpID, subclientName, subclientStatus) VALUES (4, 201, 22, 7, 1, 4, 2, 2, 'db-data', 0), "
        "(5, 201, 22, 7, 1, 5, 2, 2, 'db-logs', 0)");
    const std::string move = "record 4001 int 83\nrecord 4112 int 3\n" + itemRecord(1, false) +
                             itemRecord(5, true) + policyRecord(50, 2, "Daily backups");
    const std::string before = databaseRows();
    // The instance properties request fails after the subclient rows would have moved, yet every
    // row, including subclient 1's, must stay as before.
    managers::forceResult("LibConfigInstanceProp::UpdateInstanceProperties", 5);
    Answer answer = sendPolicyRequest(move);
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.replies,
              std::vector<std::string>{
                  "status 0: The subclients of storage policy [Daily backups] could not be moved."});
    EXPECT_EQ(databaseRows(), before);

    // This clears the forced results in the middle of the test, because TearDown runs only at the
    // end.
    managers::clearForcedResults();
    answer = sendPolicyRequest(move);
    EXPECT_TRUE(answer.result);
    // Subclient 1 moves; the instance of subclient 5 keeps its logs on policy 3, for both its subclients.
    EXPECT_EQ(rows(kPolicies), (std::vector<std::string>{"1|3|3", "2|2|0", "3|3|3", "4|2|3", "5|2|3"}));
}

}  // namespace
