// Cloning a storage policy by XML request: the copy, its audit record, and every refusal with what it
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/SecurityRights.h"
#include "messages/App/GenericResp.h"

namespace {

// The XML is built by plain concatenation, so newName goes in as given: a caller that needs an
// entity such as &apos; writes it itself. The source is named "Daily backups" whatever policyId
// says, which is why a refusal alert can differ from the request.
std::string cloneRequest(int user, long long policyId, const std::string& newName) {
    return "<CloneStoragePolicyReq newName=\"" + newName + "\"><header><user userId=\"" +
           std::to_string(user) + "\"/></header><zonera zoneraId=\"0\"/><sourcePolicy storagePolicyId=\"" +
           std::to_string(policyId) + "\" storagePolicyName=\"Daily backups\"/></CloneStoragePolicyReq>";
}

// The shared handler serves tests that send one request or reuse it; the refusals loop builds a
// fresh handler per case, so each m_errorCode comes from that case's request alone.
class ClonePolicy : public PolicyWorldTest {
  protected:
    // Sends the request; the handler's result, with its response in `answer`.
    bool clone(const std::string& request, App::GenericResp& answer) {
        // The handler reads the request from the string and leaves its reply in it, so the
        // caller's request is copied first and stays usable for another call.
        std::string xml = request;
        const bool ok = handler.onMsgCloneArchiveGroup(xml);
        answer = messageOf<App::GenericResp>(xml);
        return ok;
    }
    EvArchMgrXML handler{0, nullptr};
};

TEST_F(ClonePolicy, TheClonesCopiesRulesAndPathsFollowTheSourceAndOneRecordIsAudited) {
    App::GenericResp answer;
    ASSERT_TRUE(clone(cloneRequest(1, 2, "Copy of daily"), answer));
    EXPECT_EQ(answer.errorCode.get(), 0);
    EXPECT_FALSE(answer.errorMessage.isSet());
    // The clone is found by its new name; ASSERT stops the test on an empty id rather than
    // splicing an empty string into the SQL below.
    const std::string id = queryText("SELECT id FROM archGroup WHERE name = 'Copy of daily'");
    ASSERT_FALSE(id.empty());
    // The inner joins keep only copies that have both an aging rule and a data path, so a copy
    // missing either drops out of the list instead of showing as a row with nulls.
    EXPECT_EQ(
        rows("SELECT C.name, R.retentionDays, P.HostClientId FROM archGroupCopy C JOIN archAgingRule R ON "
             "R.copyId = C.id JOIN MMDataPath P ON P.CopyId = C.id WHERE C.archGroupId = " +
             id + " ORDER BY C.id"),
        (std::vector<std::string>{"Primary|30|101", "Offsite|90|102"}));
    EXPECT_EQ(auditRecords(), std::vector<std::string>{
                                  "0x54000008 1 17/2: 0x5500001c(Daily backups) 0x5500001d(Copy of daily)"});
    EXPECT_TRUE(alerts().empty()) << "a clone sends no alert";
}

TEST_F(ClonePolicy, RefusalsAnswerTheirErrorAndCloneNothing) {
    // SQL doubles the quote, so the stored name is Bob's policy; the quoted-name case sends
    // BOB&apos;S POLICY, which the XML reader turns into BOB'S POLICY, and its expected refusal
    // shows the name check ignores case.
    execSql("INSERT INTO archGroup (id, name) VALUES (7, 'Bob''s policy')");
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 3, 4)");
    const struct {
        const char* name;
        std::string request;
        const char* forced;  // a manager result forced through the test hook
        int forcedCode;
        long long error;
        std::string text;
    } cases[] = {
        {"no clone right", cloneRequest(3, 2, "New"), nullptr, 0, 0x230006ed, ""},
        {"the clone right without the right to create on it", cloneRequest(2, 3, "New"), nullptr, 0,
         0x230006ed, ""},
        {"no policy id", cloneRequest(1, 0, "New"), nullptr, 0, 0x41000043,
         "The storage policy to clone or the new name is missing."},
        {"the holder of subclients of no policy", cloneRequest(1, 1, "New"), nullptr, 0, 0x41000043,
         "The storage policy to clone or the new name is missing."},
        {"no new name", cloneRequest(1, 2, ""), nullptr, 0, 0x41000043,
         "The storage policy to clone or the new name is missing."},
        {"name taken", cloneRequest(1, 2, "Monthly archive"), nullptr, 0, 0x2300021f,
         "A storage policy named [Monthly archive] exists already."},
        {"name with a quote taken in another case", cloneRequest(1, 2, "BOB&apos;S POLICY"), nullptr, 0,
         0x2300021f, "A storage policy named [BOB'S POLICY] exists already."},
        {"manager code 166", cloneRequest(1, 2, "New"), "ArchiveManagerKH::cloneArchGroup", 166, 0x500000b9,
         "Clone refused (166)."},
        {"manager code 168", cloneRequest(1, 2, "New"), "ArchiveManagerKH::cloneArchGroup", 168, 0x500000ba,
         "Clone refused (168)."},
        {"manager code 169", cloneRequest(1, 2, "New"), "ArchiveManagerKH::cloneArchGroup", 169, 0x500000bc,
         "Clone refused (169)."},
        {"manager code 171", cloneRequest(1, 2, "New"), "ArchiveManagerKH::cloneArchGroup", 171, 0x500000be,
         "Clone refused (171)."},
        {"any other manager code", cloneRequest(1, 2, "New"), "ArchiveManagerKH::cloneArchGroup", 2,
         0x41000044, "Storage policy [2] could not be cloned."},
    };
    // One snapshot serves every case, so any row a refusal leaves behind fails that case and would
    // also be seen by every case after it.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        if (c.forced) managers::forceResult(c.forced, c.forcedCode);
        EvArchMgrXML h(0, nullptr);
        std::string xml = c.request;
        EXPECT_FALSE(h.onMsgCloneArchiveGroup(xml)) << c.name;
        managers::clearForcedResults();
        const auto answer = messageOf<App::GenericResp>(xml);
        // Both the handler's own code and the response code are checked, the latter through
        // getErrorCodesForXMLResp, so the test does not restate the mapping between them.
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        EXPECT_EQ(answer.errorCode.get(), h.getErrorCodesForXMLResp(static_cast<int>(c.error))) << c.name;
        // The two rights cases carry no text, so only their codes are compared.
        if (!c.text.empty()) {
            EXPECT_EQ(answer.errorMessage.get(), c.text) << c.name;
        }
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    EXPECT_TRUE(auditRecords().empty());
    // Each alert names the policy refused as it is stored: the request names policy 3 "Daily backups".
    expectRefusalAlerts({"Daily backups", "Monthly archive"});
}

// The clone belongs to its creator as a created policy does: user 2, who holds no right on policy 2 of
// its own, holds the creator's rights on the clone and may view it.
TEST_F(ClonePolicy, TheCloneBelongsToItsCreator) {
    // Its entity id is the source's, not the clone's, so the rows read below for the clone's id
    // can only have been written by the clone.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 2, 225)");
    App::GenericResp answer;
    ASSERT_TRUE(clone(cloneRequest(2, 2, "Operator copy"), answer)) << answer.errorMessage.get();
    const std::string id = queryText("SELECT id FROM archGroup WHERE name = 'Operator copy'");
    ASSERT_FALSE(id.empty());
    std::vector<std::string> expected;
    // Both sides are in text order, e.g. "10" before "9": the rights are sorted as strings here
    // and by CAST(permission AS TEXT) in the query.
    for (int right : secrights::policyCreatorRights()) expected.push_back(std::to_string(right));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(
        rows("SELECT permission FROM secEntityRight WHERE userId = 2 AND entityType = 17 AND entityId = " +
             id + " ORDER BY CAST(permission AS TEXT)"),
        expected);
    EvSecurityNew security(nullptr, 0);
    bool mayView = false;
    // The answer comes back through the first argument, so mayView turns true only if the check
    // grants it.
    security.hasPermissionForUserOnEntity(mayView, 4, 2, 17, std::stoll(id));
    EXPECT_TRUE(mayView);

    // Rights that cannot be written leave no clone behind.
    const std::string before = databaseRows();
    // The trigger aborts every insert of a right, so the clone fails once it writes the creator's
    // rights; the unchanged rows show the policy and copy rows written before that were undone
    // too.
    execSql(
        "CREATE TRIGGER refuseRights BEFORE INSERT ON secEntityRight BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_FALSE(clone(cloneRequest(2, 2, "Second copy"), answer));
    EXPECT_EQ(answer.errorMessage.get(), "Storage policy [2] could not be cloned.");
    // The trigger is dropped before the comparison, so the statements that follow are not refused.
    execSql("DROP TRIGGER refuseRights");
    EXPECT_EQ(databaseRows(), before);
    // The single record is the first clone's; the failed one left none.
    EXPECT_EQ(auditRecords().size(), 1u);
}

TEST_F(ClonePolicy, TheMediaAgentSettingDoesNotStandInForTheCloneRight) {
    execSql(
        "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', "
        "1)");
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8), "
        "(3, 11, 102, 8)");
    App::GenericResp answer;
    EXPECT_FALSE(clone(cloneRequest(3, 2, "New"), answer));
    // 5 is the response code, which is the mapped form; the internal code is not read here.
    EXPECT_EQ(answer.errorCode.get(), 5);

    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 17, 2, 4), "
        "(3, 17, 2, 225)");
    // A new handler is used once the two rows below the refusal are added, so nothing left from
    // the refused request can carry over.
    EvArchMgrXML allowed(0, nullptr);
    std::string xml = cloneRequest(3, 2, "New");
    EXPECT_TRUE(allowed.onMsgCloneArchiveGroup(xml)) << xml;
}

TEST_F(ClonePolicy, ATextThatIsNoRequestIsLeftUnanswered) {
    // The request is cut off before its first tag closes; the handler sends no reply, leaves the
    // string as it was and raises no alert.
    std::string xml = "<CloneStoragePolicyReq newName=\"x\"";
    EXPECT_FALSE(handler.onMsgCloneArchiveGroup(xml));
    EXPECT_EQ(xml, "<CloneStoragePolicyReq newName=\"x\"");
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
