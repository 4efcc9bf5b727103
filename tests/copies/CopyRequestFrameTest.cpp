// The shape the copy handlers share: parsing, header, Zonera, the media agent's host name and the
// permission test with its refusal.
#include <gtest/gtest.h>

#include <string>

#include "CopyWorld.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"

namespace {

// Handler names given to send; the loops below compare these same strings, by content, to choose
// which request to build.
constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";
constexpr const char* kAddDataPath = "onMsgAddDataPath";

// Adds to the shared copy world a switch for the setting read by the media-agent rights check, so
// one test can run with it on and off.
class CopyRequestFrameTest : public CopyWorldTest {
  protected:
    // INSERT OR REPLACE overwrites a row the world may already hold for this name when the name is
    // unique, so the last call decides the value; on writes 1, off writes 0.
    void checkAgents(bool on) {
        execSql(std::string("INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES "
                            "('MMS2_CONFIG_CHECK_USER_MA_RIGHT', ") +
                (on ? "1" : "0") + ")");
    }
};

// Created: the copy row exists. Allowed: there is no code-5 answer and no condition-12 alert, but
// the send may still fail later. Refused: a code-5 answer, an unchanged database and exactly one
// alert.
enum class Outcome { Created, Allowed, Refused };

struct CreatePermissionCase {
    const char* name;
    int user;
    // Whether checkAgents turns the setting on before the request is sent.
    bool agentCheck;
    bool globalPolicy;  // the copy is to use global deduplication policy 3
    Outcome outcome;
};

class CreatePermissionTest : public CopyRequestFrameTest,
                             public ::testing::WithParamInterface<CreatePermissionCase> {};

// Each case runs the same steps: set the switch, set the header's user, maybe name global policy
// 3, send, then judge only what its outcome promises.
TEST_P(CreatePermissionTest, AllowsOrRefusesWithAlert) {
    const CreatePermissionCase& c = GetParam();
    checkAgents(c.agentCheck);
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.header.edit().user.edit().userId.set(c.user);
    if (c.globalPolicy) {
        request.copyInfo.edit().dedupeFlags.edit().useGlobalDedupePolicy.set(1);
        request.copyInfo.edit().globalPolicy.edit().storagePolicyId.set(3);
    }
    // The snapshot is taken after the setup writes, so on refusal any row the handler wrote would
    // show up as a difference.
    const std::string before = databaseRows();
    std::string xml;
    const bool result = send(kCreate, request, xml);

    // The alerts are read once here, because both branches below check them.
    const std::vector<std::string> sent = alerts();
    if (c.outcome == Outcome::Refused) {
        EXPECT_FALSE(result);
        // genericAnswer yields "code|text"; every refusal here must carry code 5.
        EXPECT_EQ(genericAnswer(xml).substr(0, 2), "5|");
        EXPECT_EQ(databaseRows(), before);
        ASSERT_EQ(sent.size(), 1u);
        // rfind(prefix, 0) == 0 is a prefix test. For user 3 the alert must begin "12 3 2/0:
        // 0x4100002a [Create] [Tertiary] [", naming policy 2 and copy 0 because no copy exists
        // yet.
        EXPECT_EQ(sent[0].rfind("12 " + std::to_string(c.user) + " 2/0: 0x4100002a [Create] [Tertiary] [", 0),
                  0u)
            << sent[0];
        // The refusal's message text also reaches the answer, not only the alert.
        EXPECT_NE(genericAnswer(xml).find("0x4100002a [Create] [Tertiary]"), std::string::npos);
        return;
    }
    EXPECT_EQ(genericAnswer(xml).find("5|"), std::string::npos) << xml;
    // Other alerts may be raised, but none with the condition-12 prefix that a refusal sends.
    for (const std::string& alert : sent) EXPECT_NE(alert.rfind("12 ", 0), 0u) << alert;
    // Only Created asks for success and a single Tertiary row; Allowed accepts a later failure,
    // such as the missing data-path candidates described below.
    if (c.outcome == Outcome::Created) {
        EXPECT_TRUE(result) << xml;
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE name = 'Tertiary'"), 1);
    }
}

// In these cases user 2 passes on policy 2 alone, users 3 and 4 fail without the switch, user 4
// passes with it, and naming global policy 3 refuses user 2 and user 4 but not administrator user
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreatePermissionTest,
    ::testing::Values(CreatePermissionCase{"OwnRightCheckOff", 2, false, false, Outcome::Created},
                      // Allowed, but with the check on the data paths of agents the user may not manage are
                      // no candidates: the creation then fails on its data path.
                      CreatePermissionCase{"OwnRightCheckOn", 2, true, false, Outcome::Allowed},
                      CreatePermissionCase{"NoRightCheckOff", 3, false, false, Outcome::Refused},
                      CreatePermissionCase{"NoRightNoAgentsCheckOn", 3, true, false, Outcome::Refused},
                      CreatePermissionCase{"AgentsOnlyCheckOff", 4, false, false, Outcome::Refused},
                      CreatePermissionCase{"AgentsOnlyCheckOn", 4, true, false, Outcome::Created},
                      CreatePermissionCase{"GlobalPolicyWithoutRight", 2, false, true, Outcome::Refused},
                      CreatePermissionCase{"GlobalPolicyWithoutRightCheckOn", 2, true, true,
                                           Outcome::Refused},
                      CreatePermissionCase{"GlobalPolicyAgentsOnlyCheckOn", 4, true, true, Outcome::Refused},
                      CreatePermissionCase{"GlobalPolicyAdministrator", 1, false, true, Outcome::Allowed}),
    [](const ::testing::TestParamInfo<CreatePermissionCase>& info) { return info.param.name; });

// A snapshot copy with a global deduplication policy and no library of its own is linked to two global
// policies after the commit: the deduplication one (3) and the global storage policy of its snapshot data
// (5). The operator holds right 254 on policy 2 and on policy 3; without it on policy 5 nothing is created.
TEST_F(CopyRequestFrameTest, EveryGlobalPolicyTheCopyWillUseIsTestedBeforeAnythingIsWritten) {
    // Policy 5 and its primary copy exist only here, so globalAuxCopyPolicy can name a real
    // policy.
    execSql("INSERT INTO archGroup (id, defaultCopy, name, maxStreams, type, flags) VALUES (5, 5, 'Global "
            "storage', 10, 0, 8388608)");
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, "
            "sourceCopyId, calendarId, dedupeFlags) VALUES (5, 5, 1, 'Primary', 0, 1, 1, 1, 0, 1, 0)");
    // User 2 gains right 254 on global policy 3, so only the missing right on policy 5 can cause
    // the refusal.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 3, 254)");
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.header.edit().user.edit().userId.set(2);
    App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
    copy.isSnapCopy.set(1);
    // Library 0 means no library of its own, which is the case where the copy also uses policy 5.
    copy.library.edit().libraryId.set(0);
    copy.dedupeFlags.edit().useGlobalDedupePolicy.set(1);
    copy.globalPolicy.edit().storagePolicyId.set(3);
    copy.globalAuxCopyPolicy.edit().storagePolicyId.set(5);

    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml).substr(0, 2), "5|") << xml;
    // Nothing is written, not even an audit record: the rights test on every global policy comes
    // before the first write.
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("12 2 2/0: 0x4100002a [Create] [Tertiary] [", 0), 0u) << sent[0];

    // With a library of its own the snapshot copy uses policy 5 for nothing: its right is not asked for.
    copy.library.edit().libraryId.set(1);
    // The second send's result is ignored, because it may still fail for other reasons; only a
    // code-5 refusal would show that policy 5's right was asked for.
    std::string allowed;
    send(kCreate, request, allowed);
    EXPECT_NE(genericAnswer(allowed).substr(0, 2), "5|") << allowed;
}

struct AddDataPathPermissionCase {
    const char* name;
    int user;
    bool agentCheck;
    // A value other than 2 names a policy that copy 2 does not belong to.
    long long namedPolicy;  // the policy the request names for copy 2 (of policy 2)
    bool allowed;
};

class AddDataPathPermissionTest : public CopyRequestFrameTest,
                                  public ::testing::WithParamInterface<AddDataPathPermissionCase> {};

TEST_P(AddDataPathPermissionTest, AllowsOrRefusesWithAlert) {
    const AddDataPathPermissionCase& c = GetParam();
    checkAgents(c.agentCheck);
    App::AddDataPathReq request = addDataPathRequest();
    request.header.edit().user.edit().userId.set(c.user);
    // The request names the copy's policy itself, so a wrong id tests whether the handler trusts
    // it.
    request.copyInfo.edit().copy.edit().storagePolicyId.set(c.namedPolicy);
    const std::string before = databaseRows();
    std::string xml;
    const bool result = send(kAddDataPath, request, xml);

    if (c.allowed) {
        EXPECT_TRUE(result) << xml;
        // Two rows, drive pool|host client in DataPathId order, show the added data path next to
        // the one copy 2 already had.
        EXPECT_EQ(
            rows("SELECT DrivePoolId, HostClientId FROM MMDataPath WHERE CopyId = 2 ORDER BY DataPathId"),
            (std::vector<std::string>{"2|102", "1|101"}));
        // A successful addition raises no alert of any kind.
        EXPECT_TRUE(alerts().empty());
        return;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(genericAnswer(xml).substr(0, 2), "5|");
    EXPECT_EQ(databaseRows(), before);
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u);
    // A copy of another policy is refused as the request is read, before any right is tested.
    const std::string refusal = c.namedPolicy == 2 ? "0x4100002a [Add Data Path] [Offsite] ["
                                                   : "Storage policy copy [2] is not a copy of storage policy [" +
                                                         std::to_string(c.namedPolicy) + "].";
    // For user 4 naming policy 3 the alert must begin "12 4 3/2: Storage policy copy [2] is not a
    // copy of storage policy [3]."; the prefix carries the named policy, not the copy's own.
    EXPECT_EQ(sent[0].rfind("12 " + std::to_string(c.user) + " " + std::to_string(c.namedPolicy) + "/2: " +
                                refusal,
                            0),
              0u)
        << sent[0];
}

// User 4 passes only with the switch on and only under copy 2's own policy; even administrator
// user 1 is refused when another policy is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDataPathPermissionTest,
    ::testing::Values(AddDataPathPermissionCase{"CopyRight", 2, false, 2, true},
                      AddDataPathPermissionCase{"NoRight", 3, true, 2, false},
                      AddDataPathPermissionCase{"AgentsOnlyCheckOff", 4, false, 2, false},
                      AddDataPathPermissionCase{"AgentsOnlyCheckOn", 4, true, 2, true},
                      // The fallback is decided on the copy's own policy: naming another one gains nothing.
                      AddDataPathPermissionCase{"AgentsOnlyOtherPolicyNamed", 4, true, 3, false},
                      AddDataPathPermissionCase{"AdministratorOtherPolicyNamed", 1, false, 3, false}),
    [](const ::testing::TestParamInfo<AddDataPathPermissionCase>& info) { return info.param.name; });

TEST_F(CopyRequestFrameTest, RequestWithoutUserIsRefusedNotRunAsUserZero) {
    // User 0 is given every right here: a request that names nobody must still not run.
    execSql("INSERT INTO secAdministrator (userId) VALUES (0)");
    // Both handlers must refuse a request that names no user.
    for (const char* handler : {kCreate, kAddDataPath}) {
        SCOPED_TRACE(handler);
        std::string xml;
        bool result;
        // handler is a const char*, so it is turned into a std::string to compare content, not
        // pointers.
        if (std::string(handler) == kCreate) {
            App::CreateStoragePolicyCopyReq request = createRequest();
            // The create request loses its whole header, while the add-data-path request below
            // loses only the user inside it; both forms must be refused.
            request.header.clear();
            result = send(handler, request, xml);
        } else {
            App::AddDataPathReq request = addDataPathRequest();
            request.header.edit().user.clear();
            result = send(handler, request, xml);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(genericAnswer(xml).substr(0, 2), "5|");
    }
    // The counts match the world before the calls (3 copies, 3 data paths), and there is one
    // condition-12 alert per refused handler.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMDataPath"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts WHERE condition = 12"), 2);
}

// The texts cover an empty string, an unclosed element and an attribute that is not a number.
TEST_F(CopyRequestFrameTest, TextThatDoesNotParseIsLeftAsItWas) {
    for (const char* handler : {kCreate, kAddDataPath}) {
        for (const std::string& text :
             {std::string(), std::string("<CreateStoragePolicyCopyReq copyName=\"x\">"),
              std::string("<AddDataPathReq><copyInfo isActive=\"yes\"/></AddDataPathReq>")}) {
            std::string xml = text;
            // The handlers are called directly on a fresh manager so that xml, passed by
            // reference, shows whether anything was written back.
            EvArchMgrXML mgr(0, nullptr);
            const bool result = std::string(handler) == kCreate ? mgr.onMsgCreateArchiveGroupCopy(xml)
                                                                : mgr.onMsgAddDataPath(xml);
            EXPECT_FALSE(result);
            // On a parse failure the input text is left exactly as it was given, with no answer
            // put in its place.
            EXPECT_EQ(xml, text);
        }
    }
    EXPECT_TRUE(log.contains("Unserialize Failed.Input XML["));
}

// A request with zonera 0 is treated as the local zonera: the alert row carries zoneraId 2, not 0.
TEST_F(CopyRequestFrameTest, ZoneraZeroStandsForTheLocalOneAndReachesTheAlert) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.zonera.edit().zoneraId.set(0);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    // The columns are zoneraId|alertId|condition|whomId|storPolicyId|copyId for the new copy 4 of
    // policy 2 by user 1.
    EXPECT_EQ(rows("SELECT zoneraId, alertId, condition, whomId, storPolicyId, copyId FROM EvAlerts"),
              (std::vector<std::string>{"2|4001|7|1|2|4"}));
}

TEST_F(CopyRequestFrameTest, MediaAgentHostNameIsTheClientsOwn) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    // The client name in the request must be ignored in favour of the host name that the lookup
    // finds.
    request.copyInfo.edit().zorozUdede.edit().clientName.set("spoofed.example");
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    // The audit record names the media agent by the host name the lookup gave.
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    // The audit text names client 11 with the looked-up host, not the name the request gave.
    EXPECT_NE(audit[0].find("0x550000c3(11:ma-south.lan)"), std::string::npos) << audit[0];
}

}  // namespace

namespace {

TEST_F(CopyRequestFrameTest, LoggedRequestCarriesNoAccessPathPassword) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    // The password is nested in an access path of a sub-store of the deduplication store, below
    // the top level of the request.
    App::AccessPath& path =
        request.copyInfo.edit().dedupeStore.edit().zorozUdedes.add().subStores.add().accessPath.edit();
    path.path.set("//filer/ddb");
    path.password.set("s3cret-Pa55");
    std::string xml;
    // The result does not matter here; only what was written to the log is checked.
    send(kCreate, request, xml);
    // The request is logged, so the password's absence shows that it was removed, not that logging
    // was skipped.
    EXPECT_TRUE(log.contains("Input XML: ["));
    EXPECT_FALSE(log.contains("s3cret-Pa55"));
}

}  // namespace
