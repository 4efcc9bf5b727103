// NetApp control hosts of policies and the storage services of copies, through the manager client.
#include <gtest/gtest.h>

#include <string>

#include "ManagerWorld.h"
#include "PlatformSettingRows.h"
#include "host/security/TWPassword.h"
#include "managers/ManagerResults.h"

namespace {

// Stored as the platform password key before anything is enciphered. Removing it later is what
// makes the stored password undecipherable.
const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class NetAppLookups : public ManagerWorld {
  protected:
    void SetUp() override {
        // Must come before the encrypt call below, which the test relies on to use this key.
        putPlatformSetting("Base", "sPasswordKey", kKey);
        char enciphered[2048];
        TWPassword cipher;
        // A nonzero result is treated as success. The enciphered text is spliced into the SQL, so
        // host 6 carries a stored password while host 7 has an empty one.
        ASSERT_NE(cipher.encrypt("s3cret'pw", enciphered, sizeof enciphered), 0);
        // Host 6 has option 2 and a password; host 7 has option 0 and none. Both rows sit outside
        // any policy until they are registered.
        execSql(std::string(
                    "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, SMHostPassword, "
                    "SMHostOption) VALUES (6, 'dfm-east', 'admin', '") +
                enciphered + "', 2), (7, 'array-east', 'root', '', 0)");
        policy = makePolicy("Snapshots");
        copy = makeCopy(policy, "Primary snap");
    }

    int policy = 0;
    int copy = 0;
};

}  // namespace

TEST_F(NetAppLookups, ControlHostIsRegisteredOnceAndReadBack) {
    int host = -1, second = -1;
    std::string hostName = "x", secondName = "x";
    // Before any registration, the lookup reports kNoRow.
    EXPECT_EQ(client.getDFMControlHost(policy, host, hostName, second, secondName, nullptr),
              amresult::kNoRow);

    // Host 6 becomes the policy's host and 7 its second host; the lookup resolves both ids to
    // their SMHostName values.
    ASSERT_EQ(client.setDFMControlHost(policy, 6, nullptr, 7), 0) << client.getErrorText();
    ASSERT_EQ(client.getDFMControlHost(policy, host, hostName, second, secondName, nullptr), 0);
    EXPECT_EQ(host, 6);
    EXPECT_EQ(hostName, "dfm-east");
    EXPECT_EQ(second, 7);
    EXPECT_EQ(secondName, "array-east");

    // Registering again replaces the policy's host.
    ASSERT_EQ(client.setDFMControlHost(policy, 7, nullptr, 0), 0);
    ASSERT_EQ(client.getDFMControlHost(policy, host, hostName, second, secondName, nullptr), 0);
    EXPECT_EQ(host, 7);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(secondName, "");
    EXPECT_EQ(rowsOf("ArchGroupControlHost", "ArchGroupId", policy), 1);

    // An unknown host gives kInvalidArgument, while an unknown policy gives kPolicyNotFound.
    EXPECT_EQ(client.setDFMControlHost(policy, 404, nullptr, 0), amresult::kInvalidArgument);
    EXPECT_EQ(client.setDFMControlHost(404, 6, nullptr, 0), amresult::kPolicyNotFound);
}

TEST_F(NetAppLookups, ServerLoginGivesThePlainPasswordOfTheNamedOrThePolicysHost) {
    std::string server, user, password;
    int type = -1;
    // Until the policy has a host, there is no login to return.
    EXPECT_EQ(client.getDFMServerLogin(policy, copy, 0, server, user, password, type, nullptr),
              amresult::kNoRow);
    ASSERT_EQ(client.setDFMControlHost(policy, 6, nullptr, 0), 0);
    // With a host id of 0, the login comes from the policy's host 6: its name, its user, the
    // deciphered password, and SMHostOption 2 as the type.
    ASSERT_EQ(client.getDFMServerLogin(policy, copy, 0, server, user, password, type, nullptr), 0)
        << client.getErrorText();
    EXPECT_EQ(server, "dfm-east");
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "s3cret'pw");
    EXPECT_EQ(type, 2);
    // A nonzero host id names the host directly, so policy and copy can be 0. Host 7's empty
    // stored password comes back as an empty string.
    ASSERT_EQ(client.getDFMServerLogin(0, 0, 7, server, user, password, type, nullptr), 0);
    EXPECT_EQ(server, "array-east");
    EXPECT_EQ(password, "");

    // A stored password that cannot be deciphered is a failure, not an empty password.
    removePlatformSetting("Base", "sPasswordKey");
    // Sentinel value that proves the failing call leaves the output untouched.
    password = "kept";
    EXPECT_EQ(client.getDFMServerLogin(policy, copy, 0, server, user, password, type, nullptr),
              amresult::kDbError);
    EXPECT_EQ(password, "kept");
    // The error text must not carry the plain password.
    EXPECT_EQ(client.getErrorText().find("s3cret"), std::string::npos);
}

TEST_F(NetAppLookups, StorageServiceAndVFilerOfACopy) {
    int host = 0, service = 0, node = 0;
    std::string key = "x";
    // The copy has no relation mapping yet, so the lookup reports kNoRow.
    EXPECT_EQ(client.getDFMStorageService(copy, host, service, node, nullptr, nullptr), amresult::kNoRow);
    std::string vFiler = "x";
    // Reading a vFiler name with no record succeeds with an empty string, while setting one
    // reports kNoRow.
    EXPECT_EQ(client.getVFilerNameForCopy(copy, vFiler, nullptr), 0);
    EXPECT_EQ(vFiler, "");
    EXPECT_EQ(client.setVFilerNameForCopy(copy, "vf1", nullptr), amresult::kNoRow);

    // A record without a service yet: id 0, the caller creates one.
    execSql(
        "INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, SMRelationNodeId) "
        "VALUES (" +
        std::to_string(copy) + ", 6, 0, 0)");
    // A mapping with SMRelationId 0 is read back as service 0, with the host taken from the
    // mapping row.
    ASSERT_EQ(client.getDFMStorageService(copy, host, service, node, nullptr, nullptr), 0);
    EXPECT_EQ(host, 6);
    EXPECT_EQ(service, 0);

    execSql(
        "INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId) VALUES (15, 6, 'svc-key-15');"
        "INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, vFiler) VALUES (25, 15, 'old');"
        "UPDATE SMCopyToRelationMap SET SMRelationId = 15, SMRelationNodeId = 25");
    // Once the mapping points at relation 15 and node 25, both ids come back.
    ASSERT_EQ(client.getDFMStorageService(copy, host, service, node, nullptr, nullptr), 0);
    EXPECT_EQ(service, 15);
    EXPECT_EQ(node, 25);
    // The overload taking a string in place of the service id returns the relation's ExtRelationId
    // instead.
    ASSERT_EQ(client.getDFMStorageService(copy, host, key, node, nullptr, nullptr), 0);
    EXPECT_EQ(key, "svc-key-15");

    // Replaces the node's 'old' name, and the quotes must survive the round trip.
    ASSERT_EQ(client.setVFilerNameForCopy(copy, "vfiler 'two'", nullptr), 0);
    ASSERT_EQ(client.getVFilerNameForCopy(copy, vFiler, nullptr), 0);
    EXPECT_EQ(vFiler, "vfiler 'two'");
    // A 1021-character name is refused with kInvalidArgument.
    EXPECT_EQ(client.setVFilerNameForCopy(copy, std::string(1021, 'v'), nullptr), amresult::kInvalidArgument);
}
