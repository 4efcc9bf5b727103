/*
 * Checks permission checks against a database that SetUp seeds with users, one administrator,
 * entity rights, policy 5, its two copies and their data paths to media agents. A permission
 * change is allowed to the holder of right 226 on the policy or to an administrator. When the
 * MMS2_CONFIG_CHECK_USER_MA_RIGHT setting is 1, it is also allowed to a user who may manage the
 * media agent of every copy. Further tests pin refusal texts, the checker locale, and that
 * checkers neither commit nor roll back the caller's transaction. Others cover creator rights
 * bound to their transaction, visibility and browser sessions, and the XML handler's refusal,
 * which is answered, alerted once and rolled back.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "core/EvArchMgrXML.h"
#include "core/HostEntry.h"
#include "core/PermissionTest.h"
#include "core/support/ChangeAlert.h"
#include "host/security/EvBrowserSession.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/EvVisibilityCheck.h"
#include "messages/App/GenericResp.h"

namespace {

// The ids match the secUser rows inserted by SetUp. kNobody has no row.
enum User : unsigned int { kAlice = 1, kBob = 2, kRoot = 3, kCarol = 4, kNobody = 99 };
constexpr int kPolicy = 5;

// Policy 5 has copies 51 and 52, written through media agents 101 and 102. Bob holds right 226 on the
// policy; Alice may manage both media agents, Carol only 101; Root is an administrator.
class PermissionChecks : public FrameTest {
  protected:
    void SetUp() override {
        execSql("INSERT INTO secUser (id, name) VALUES (1, 'alice'), (2, 'bob'), (3, 'root'), (4, 'carol')");
        execSql("INSERT INTO secAdministrator (userId) VALUES (3)");
        // Rows are (userId, entityType, entityId, permission). Bob holds 226 on type 17 entity 5,
        // while Alice's and Carol's rows are the media-agent rights behind the check.
        execSql(
            "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES "
            "(2, 17, 5, 226), (1, 11, 101, 8), (1, 11, 102, 8), (4, 11, 101, 8)");
        execSql("INSERT INTO archGroup (id, name) VALUES (5, 'Daily')");
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (51, 5, 1, 'Primary'), "
            "(52, 5, 2, 'Offsite')");
        // Each copy has one data path, so copy 51 goes through 101 and copy 52 through 102. Carol
        // therefore lacks one of the two agents.
        execSql("INSERT INTO MMDataPath (CopyId, HostClientId, Flag) VALUES (51, 101, 1), (52, 102, 1)");
    }
    void maCheck(bool on) {
        // INSERT OR REPLACE lets a test set the value again and keep a single row.
        execSql(std::string("INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES "
                            "('MMS2_CONFIG_CHECK_USER_MA_RIGHT', ") +
                (on ? "1" : "0") + ")");
    }
    // Only the user varies. Every case asks for right 226 on kPolicy, the policy that Bob holds it
    // on.
    static ChangePermission change(unsigned int user) { return {user, 226, 17, kPolicy, 2, kPolicy}; }
};

struct ChangeCase {
    const char* name;
    unsigned int user;
    bool maCheckOn;
    bool allowed;
};

class ChangePermissionCases : public PermissionChecks, public ::testing::WithParamInterface<ChangeCase> {};

}  // namespace

TEST_P(ChangePermissionCases, RefusalStandsUnlessTheMediaAgentCheckAllowsIt) {
    const ChangeCase& c = GetParam();
    maCheck(c.maCheckOn);
    EvArchMgr mgr;
    std::string reason;
    EXPECT_EQ(testChangePermission(mgr, 0, change(c.user), reason), c.allowed);
    // A refusal must fill reason, and an allowed change must leave it empty.
    EXPECT_EQ(reason.empty(), c.allowed) << reason;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Checks, ChangePermissionCases,
    ::testing::Values(
        ChangeCase{"RightHolder", kBob, false, true},
        ChangeCase{"Administrator", kRoot, false, true},
        ChangeCase{"MediaAgentManagerWithCheckOff", kAlice, false, false},
        ChangeCase{"MediaAgentManagerWithCheckOn", kAlice, true, true},
        ChangeCase{"ManagerOfSomeMediaAgentsWithCheckOn", kCarol, true, false},
        ChangeCase{"UnknownUserWithCheckOn", kNobody, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PermissionChecks, RefusalSaysWhoAndWhatAndNothingIsAllowedByDefault) {
    EvSecurityNew security(nullptr, 0);
    EXPECT_EQ(security.getUTF8ErrorMessage(), "") << "nothing refused yet";
    bool allowed = true;
    // A return of 0 only means the check ran. The verdict comes back in allowed, and the refusal
    // text names the user, the right and type:id.
    EXPECT_EQ(security.hasPermissionForUserOnEntity(allowed, 227, kBob, 17, kPolicy), 0);
    EXPECT_FALSE(allowed) << "bob holds 226, not 227";
    EXPECT_EQ(security.getUTF8ErrorMessage(), "User [bob] does not have permission [227] on entity [17:5].");
    // Bob's right is on type 17 entity 5, and the copy 51 of that policy is a different entity.
    EXPECT_EQ(security.hasPermissionForUserOnEntity(allowed, 226, kBob, 18, 51), 0);
    EXPECT_FALSE(allowed) << "a right on the policy is not a right on its copy";
    EXPECT_EQ(security.hasPermissionWithoutAssociation(allowed, kBob, 1), 0);
    EXPECT_FALSE(allowed);
    // Only the administrator row makes root pass. Bob's entity right does not.
    EXPECT_TRUE(security.hasUserAllPermissionsOnZonera(kRoot));
    EXPECT_FALSE(security.hasUserAllPermissionsOnZonera(kBob));

    EvSecurityCheck check(0);
    // Carol may manage 101 but not 102, which serves copy 52. The response names 102.
    EXPECT_FALSE(check.canManageZorozUdedeForSP(kCarol, 2, kPolicy));
    EXPECT_EQ(check.getResponseString(), "User [carol] may not manage media agent [102].");
    // Policy 404 has no data paths, and the check refuses rather than passing with nothing to
    // check.
    EXPECT_FALSE(check.canManageZorozUdedeForSP(kAlice, 2, 404)) << "a policy without media agents";
    EXPECT_TRUE(check.canManageKeelhall(kRoot, 2));
    EXPECT_FALSE(check.canManageKeelhall(kAlice, 2));
}

TEST_F(PermissionChecks, CheckerLocaleIsTheTop16BitsOfItsArgument) {
    // The locale is the argument shifted right by 48. 9 and 2^48-1 both give 0, and 9<<48 gives 9.
    EXPECT_EQ(EvSecurityCheck(9).getLocaleId(), 0) << "callers pass a locale id: below 2^48 it is locale 0";
    EXPECT_EQ(EvSecurityCheck((1ll << 48) - 1).getLocaleId(), 0);
    EXPECT_EQ(EvVisibilityCheck(9ll << 48).getLocaleId(), 9);
}

TEST_F(PermissionChecks, ChecksNeitherCommitNorRollBackTheHandlersWork) {
    maCheck(true);
    {
        // Checkers built before the handler's transaction and alive until after its response.
        EvSecurityCheck rights(0);
        EvSecurityNew security(nullptr, 0);
        // No host transaction is passed, so this handler's startTransaction and finishTransaction
        // decide the outcome alone.
        EvArchMgrXML x(0, nullptr);
        ASSERT_TRUE(x.startTransaction());
        insertPolicy("Kept");
        bool allowed = false;
        security.hasPermissionForUserOnEntity(allowed, 226, kAlice, 17, kPolicy);
        EXPECT_TRUE(rights.canManageZorozUdedeForSP(kAlice, 2, kPolicy));
        // The checks ran inside the open transaction, yet the insert is still uncommitted.
        EXPECT_EQ(committedPolicies("Kept"), 0);
        x.finishTransaction();
        EXPECT_EQ(committedPolicies("Kept"), 1) << "committed by the frame, not later by a checker";
        EXPECT_FALSE(rights.ownTranIsOpen());
    }
    EXPECT_EQ(committedPolicies("Kept"), 1) << "destroying the checkers undid nothing";

    {
        EvSecurityCheck rights(0);
        EvSecurityNew security(nullptr, 0);
        EvArchMgrXML x(0, nullptr);
        ASSERT_TRUE(x.startTransaction());
        insertPolicy("Refused");
        EXPECT_FALSE(rights.canManageZorozUdedeForSP(kCarol, 2, kPolicy));
        // A nonzero m_errorCode before finishTransaction makes it roll the work back, as the count
        // after the block shows.
        x.m_errorCode = 0x230006ed;
        x.finishTransaction();
    }
    EXPECT_EQ(policies("Refused"), 0) << "rolled back by the frame, not committed by a checker";
}

TEST_F(PermissionChecks, CheckerInsideAHostTransactionLeavesTheWorkToTheHost) {
    DBtran host;
    ASSERT_EQ(host.startTran(), 0);
    // Built on an already-started host DBtran. finishTransaction must leave the host transaction
    // running and uncommitted.
    EvArchMgrXML x(0, &host);
    ASSERT_TRUE(x.startTransaction());
    {
        EvSecurityCheck rights(0);
        EvSecurityNew security(nullptr, 0);
        insertPolicy("HostWork");
        bool allowed = false;
        security.hasPermissionForUserOnEntity(allowed, 226, kBob, 17, kPolicy);
        EXPECT_TRUE(allowed);
        EXPECT_TRUE(rights.canManageZorozUdedeForSP(kAlice, 2, kPolicy));
    }
    x.finishTransaction();
    EXPECT_TRUE(host.isStarted());
    EXPECT_EQ(policies("HostWork"), 1) << "the checkers' ends did not undo the work";
    // The host's own commit is what makes the row committed.
    ASSERT_EQ(host.commitTran(), 0);
    EXPECT_EQ(committedPolicies("HostWork"), 1);
}

TEST_F(PermissionChecks, CreatorRightsBelongToTheCreatingTransaction) {
    DBtran create;
    ASSERT_EQ(create.startTran(), 0);
    // The checker is built on the creating transaction, so its reads see that transaction's
    // uncommitted rows.
    EvSecurityNew security(&create, 0);
    // Writes Carol's creator rights on policy 77 through the same transaction. After rollbackTran
    // they vanish with it.
    EXPECT_EQ(security.setStoragePolicyCreatorPermissions(kCarol, 77, false, &create), 0);
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, 226, kCarol, 17, 77);
    EXPECT_TRUE(allowed) << "seen inside the creating transaction";
    create.rollbackTran();
    security.hasPermissionForUserOnEntity(allowed, 226, kCarol, 17, 77);
    EXPECT_FALSE(allowed) << "gone with the rolled-back creation";
}

TEST_F(PermissionChecks, VisibilityAndSessions) {
    // Bob's row is on entity type 3, entity 700. Session 10 is open and 11 is closed.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 700, 0)");
    execSql("INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (10, 2, 1), (11, 2, 0)");
    EvVisibilityCheck see(0);
    EXPECT_TRUE(see.isHideEnabled(kBob));
    EXPECT_FALSE(see.isHideEnabled(kRoot));
    EXPECT_TRUE(see.canSeeClient(kBob, 700));
    EXPECT_FALSE(see.canSeeClient(kBob, 701));
    // No entity row names 101 for Alice. She sees it through her media-agent right.
    EXPECT_TRUE(see.canSeeClient(kAlice, 101)) << "a media agent she manages";
    EXPECT_TRUE(see.canSeeAll(kRoot, 0));
    EXPECT_FALSE(see.canSeeAll(kBob, 0));
    unsigned long long a = 0, b = 0;
    // The result is an int, 1 for Bob and 0 for Alice, with 2231 and kPolicy as given.
    EXPECT_EQ(see.canUserSeeNonBnyNode(kBob, a, b, 0, 2231, kPolicy), 1);
    EXPECT_EQ(see.canUserSeeNonBnyNode(kAlice, a, b, 0, 2231, kPolicy), 0);

    EvBrowserSession sessions;
    EXPECT_TRUE(sessions.isBrowserSessionValid(10));
    EXPECT_FALSE(sessions.isBrowserSessionValid(11)) << "closed";
    EXPECT_FALSE(sessions.isBrowserSessionValid(12)) << "unknown";
}

// The XML handler's form: the refusal is answered, alerted once and undoes the handler's work.
TEST_F(PermissionChecks, RefusedChangeIsAlertedOnceAndLeavesNoChange) {
    EvArchMgrXML x(0, nullptr);
    x.m_localeId = 0;
    // The alert names Alice and policy kPolicy. It is written only if the change is refused.
    startChangeAlert(x.m_alert, kAlice);
    x.m_alert.setStorPolicyId(kPolicy, nullptr);
    ASSERT_TRUE(x.startTransaction());
    insertPolicy("Refused");
    std::string xml;
    EXPECT_FALSE(testChangePermission(x, change(kAlice), "Update", "Daily", xml));

    // The operation and policy line, a blank line, then the same refusal text that EvSecurityNew
    // produces.
    const std::string text =
        "Operation [Update] for Storage Policy [Daily] denied.\n\n"
        "User [alice] does not have permission [226] on entity [17:5].\n";
    EXPECT_EQ(x.m_errorCode, 0x230006ed);
    EXPECT_EQ(x.m_errorText, text);
    // The XML answer carries errorCode 5, while m_errorCode holds the full code 0x230006ed.
    EXPECT_NE(xml.find("errorCode=\"5\""), std::string::npos) << xml;
    EXPECT_EQ(policies("Refused"), 0) << "the response rolled the change back";
    // Exactly one alert row, carrying the whom id, condition, alert id and the same text as
    // m_errorText.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
    EXPECT_EQ(queryInt("SELECT condition FROM EvAlerts"), 12);
    EXPECT_EQ(queryInt("SELECT alertId FROM EvAlerts"), 4001);
    EXPECT_EQ(queryInt("SELECT whomId FROM EvAlerts"), kAlice);
    EXPECT_EQ(queryText("SELECT comment FROM EvAlerts"), text);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0) << "a refusal is not audited";
}

TEST_F(PermissionChecks, AllowedChangeSendsNoAlertAndAnswersNothingYet) {
    EvArchMgrXML x(0, nullptr);
    x.m_localeId = 0;
    startChangeAlert(x.m_alert, kBob);
    ASSERT_TRUE(x.startTransaction());
    insertPolicy("Allowed");
    std::string xml;
    EXPECT_TRUE(testChangePermission(x, change(kBob), "Update", "Daily", xml));
    // An allowed change writes no XML, leaving the handler to answer later, and raises no alert.
    EXPECT_EQ(xml, "");
    EXPECT_EQ(x.m_errorCode, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 0);
    x.finishTransaction();
    EXPECT_EQ(committedPolicies("Allowed"), 1);
}

// The host's change check with an operation name that is not UTF-8: the refusal still reaches the
// console, with U+FFFD where the name's bytes were.
TEST_F(PermissionChecks, RefusalNamingBytesXmlCannotCarryIsStillAnswered) {
    std::string response;
    // A sink that appends each chunk to the std::string passed as context.
    const archmgr_sink append = [](void* to, const char* data, size_t size) {
        static_cast<std::string*>(to)->append(data, size);
    };
    // The call returns 0 even though it refuses. The refusal travels in the GenericResp written to
    // the sink.
    EXPECT_EQ(archmgr_check_change("\xff\xfe", kAlice, 226, 17, kPolicy, kPolicy, append, &response), 0);
    App::GenericResp parsed;
    std::string err;
    ASSERT_EQ(parsed.unserialize(response, &err), 0) << err << "\n" << response;
    EXPECT_EQ(parsed.errorCode.get(), 5);
    // rfind at position 0 tests for a prefix. The two invalid bytes each become U+FFFD (EF BF BD).
    EXPECT_EQ(parsed.errorMessage.get().rfind(
                  "Operation [\xEF\xBF\xBD\xEF\xBF\xBD] for Storage Policy [Daily] denied.", 0),
              0u)
        << parsed.errorMessage.get();
}
