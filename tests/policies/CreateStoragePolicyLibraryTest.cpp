// A create request that brings its own storage: the storage entries become one library for the new policy,
// cloud entries are provisioned first, and whatever a failed request made for a policy that does not exist
// is removed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "CreatePolicyWorld.h"
#include "PlatformSettingRows.h"
#include "core/util/PasswordWrapper.h"
#include "host/services/MediaManagerService.h"
#include "managers/ForcedResults.h"

namespace {

// Adds request helpers for policies whose primary copy takes its library from the request's
// storage entries.
class CreateStoragePolicyLibrary : public CreatePolicyWorldTest {
  protected:
    // A policy whose copy names no library: its storage entries bring one.
    static App::CreateStoragePolicyReq withStorage(const std::string& policyName,
                                                   std::vector<App::Storage> entries, int user = 1) {
        // Clearing the copy's library and zorozUdede leaves the storage entries as the only source
        // of a library. Entries are appended in their given order, and the first entry's media
        // agent becomes the default data path.
        App::CreateStoragePolicyReq request = diskRequest(policyName, user);
        request.primaryCopy.edit().library.clear();
        request.primaryCopy.edit().zorozUdede.clear();
        for (App::Storage& entry : entries) request.storage.add() = std::move(entry);
        return request;
    }
    // Replaces any earlier version row for the media agent. The version text is placed between
    // quotes in the SQL.
    static void setVersion(long long mediaAgent, const std::string& version) {
        execSql("INSERT OR REPLACE INTO clientProperties (clientId, versionInfo) VALUES (" +
                std::to_string(mediaAgent) + ", '" + version + "')");
    }
};

// Two entries on clients 101 and 102 become one new library named after the policy. The library
// count of 2 is library 1 plus the new one. Only 101, the first entry, gets the default flag.
TEST_F(CreateStoragePolicyLibrary, TwoEntriesMakeOneLibraryWhoseFirstMediaAgentIsTheDefaultDataPath) {
    const CreateAnswer answer = create(withStorage(
        "Site backups", {storageEntry(101, "ma-north", "/mnt/a"), storageEntry(102, "ma-south", "/mnt/b")}));
    ASSERT_TRUE(answer.ok) << answer.xml;
    const std::string library = queryText("SELECT LibraryId FROM MMLibrary WHERE AliasName = 'Site backups'");
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMLibrary"), "2");
    const std::string copyId = std::to_string(answer.response.primaryCopy.get().copyId.get());
    EXPECT_EQ(
        rows("SELECT p.ClientId, d.Flag & 1 FROM MMDataPath d JOIN MMDrivePool p ON p.DrivePoolId = "
             "d.DrivePoolId JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId WHERE m.LibraryId = " +
             library + " AND d.CopyId = " + copyId + " ORDER BY p.ClientId"),
        (std::vector<std::string>{"101|1", "102|0"}));
    // Both media agents reach both mount paths.
    EXPECT_EQ(
        queryText("SELECT COUNT(*) FROM MMDeviceController c JOIN MMDevice d ON d.DeviceId = c.DeviceId "
                  "WHERE d.LibraryId = " +
                  library),
        "4");
    // The creating user gets one rights row on the new library, with permission 0.
    EXPECT_EQ(
        rows("SELECT permission FROM secEntityRight WHERE userId = 1 AND entityType = 9 AND entityId = " +
             library),
        std::vector<std::string>{"0"});
    // Two audit records result: the library record first, then one starting like the policy audit
    // seen in the create tests.
    const std::vector<std::string> audits = auditRecords();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(
        audits[0],
        "0x54000245 1 0/0: 0x550000bf(Site backups) 0x550000c3(ma-north) 0x5500018b(Site backups|/mnt/a) "
        "0x550006db()");
    EXPECT_EQ(audits[1].rfind("0x54000005 1 17/", 0), 0u) << audits[1];
}

// Library 5 already carries the policy's name, so the new library is named "Site backups_"
// followed by the current time in seconds.
TEST_F(CreateStoragePolicyLibrary, ALibraryOfThePolicysNameMakesTheNewOneTakeTheTimeAsWell) {
    execSql("INSERT INTO MMLibrary (LibraryId, AliasName, LibraryTypeId) VALUES (5, 'Site backups', 3)");
    const long long before = std::time(nullptr);
    ASSERT_TRUE(create(withStorage("Site backups", {storageEntry(101, "ma-north", "/mnt/a")})).ok);
    const std::string name = queryText("SELECT AliasName FROM MMLibrary WHERE LibraryId NOT IN (1, 5)");
    ASSERT_EQ(name.rfind("Site backups_", 0), 0u) << name;
    // substr(13) skips the 13 characters of "Site backups_". The remaining number must lie between
    // the times taken before and after the create.
    const long long seconds = std::stoll(name.substr(13));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, std::time(nullptr));
    EXPECT_NE(auditRecords()[0].find("0x550000bf(" + name + ")"), std::string::npos);
}

TEST_F(CreateStoragePolicyLibrary, CloudStorageNeedsAMediaAgentOfVersionSixteenTwentyOrLater) {
    struct Case {
        const char* version;  // "" for none reported
        long long error;
    } cases[] = {{"16.19", 0x3e000457}, {"15.30", 0x3e000457}, {"", 0x23000ab1}, {"16.20", 0}, {"17.0", 0}};
    int n = 0;
    for (const Case& c : cases) {
        // Clearing versions each round keeps the previous case's version from satisfying this one.
        execSql("DELETE FROM clientProperties");
        if (*c.version) setVersion(101, c.version);
        const std::string policy = "Cloud " + std::to_string(++n);
        const CreateAnswer answer =
            create(withStorage(policy, {storageEntry(101, "ma-north", "/cloud/a", 400)}));
        EXPECT_EQ(answer.errorCode, c.error) << c.version << " " << answer.errorText;
        EXPECT_EQ(answer.ok, c.error == 0) << c.version;
        if (c.error == 0) {
            // LumoraStorage rows are never cleared between rounds. The successes are cases 4 and
            // 5, so n - 3 gives 1, then 2.
            EXPECT_EQ(queryText("SELECT COUNT(*) FROM LumoraStorage"), std::to_string(n - 3)) << c.version;
            // Both successful cases use /cloud/a. Ordering by MountPathId DESC reads the newest
            // mount path, whose type must be 7.
            EXPECT_EQ(
                queryText("SELECT MountPathTypeId FROM MMMountPath WHERE MountPathName = '/cloud/a' ORDER BY "
                          "MountPathId DESC"),
                "7");
        } else {
            EXPECT_EQ(queryText("SELECT COUNT(*) FROM LumoraStorage"), "0") << c.version;
        }
    }
}

// Whatever a request made for a policy that then does not exist goes again: the library and every cloud
// container it provisioned.
TEST_F(CreateStoragePolicyLibrary, AFailedRequestLeavesNoLibraryAndNoCloudStorage) {
    // Both media agents pass the cloud version check, so each failure below comes from a later
    // step.
    setVersion(101, "16.20");
    setVersion(102, "16.20");
    const struct {
        const char* name;
        std::vector<App::Storage> entries;
        const char* forced;
    } cases[] = {
        {"cloud entry refused by the configuration",
         {storageEntry(101, "ma-north", "/cloud/a", 400)},
         "TWMACMediaConfig::AutoConfigLibrary"},
        {"second entry on an unknown media agent",
         {storageEntry(101, "ma-north", "/cloud/a", 400), storageEntry(102, "nobody", "/mnt/b")},
         nullptr},
        {"the policy refused after both cloud entries",
         {storageEntry(101, "ma-north", "/cloud/a", 400), storageEntry(102, "ma-south", "/cloud/b", 400)},
         "ArchiveManagerKH::createArchGroup"},
        {"the primary copy refused",
         {storageEntry(101, "ma-north", "/mnt/a")},
         "ArchiveManagerKH::createArchGroupCopy"},
    };
    // One snapshot serves every case. A row left by one case also fails every later comparison.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // Forcing makes the named step fail. The force is cleared right after the create so it
        // cannot reach the next case. The unknown media agent case fails without one.
        if (c.forced) managers::forceResult(c.forced, 1);
        const CreateAnswer answer = create(withStorage("Failing", c.entries));
        managers::clearForcedResults();
        EXPECT_FALSE(answer.ok) << c.name;
        EXPECT_NE(answer.errorCode, 0) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
}

// The store answer is made to fail after the policy is committed. The create still reports ok,
// with error type 3, and keeps both the policy and its library.
TEST_F(CreateStoragePolicyLibrary, ACommittedPolicyWhoseStoresFailKeepsItsLibrary) {
    App::CreateStoragePolicyReq request = withStorage("Kept", {storageEntry(101, "ma-north", "/mnt/a")});
    request.primaryCopy.edit().dedupeFlags.edit().storeEnabled.set(1);
    App::AppSIDBMAInfo& host = request.primaryCopy.edit().dedupeStore.edit().zorozUdedes.add();
    host.zorozUdede.edit().clientId.set(101);
    host.subStores.add().accessPath.edit().path.set("/ddb/kept");
    // Set before create and cleared right after, so later tests get the normal store answer.
    evmedia::setParallelDedupAnswer(0, "No room for the store.");
    const CreateAnswer answer = create(request);
    evmedia::clearParallelDedupAnswer();
    EXPECT_TRUE(answer.ok) << "a warning on the created policy";
    EXPECT_EQ(answer.errorType, 3u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM archGroup WHERE name = 'Kept'"), "1");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMLibrary WHERE AliasName = 'Kept'"), "1");
}

// A 64-character key in the Base settings lets the password be enciphered. The stored user name is
// the name followed by its suffix.
TEST_F(CreateStoragePolicyLibrary, CredentialsAreKeptWithTheMountPathThePasswordEncipheredAndNeitherLogged) {
    putPlatformSetting("Base", "sPasswordKey", std::string(64, 'b'));
    App::Storage entry = storageEntry(101, "ma-north", "//filer/share");
    entry.credentials.edit().userName.set("svc-nas-user");
    entry.credentials.edit().password.set("Secr3t-pass");
    entry.userNameSuffix.set("@corp");
    ASSERT_TRUE(create(withStorage("Shared", {entry})).ok);
    EXPECT_EQ(queryText("SELECT UserName FROM MMMountPath WHERE MountPathName = '//filer/share'"),
              "svc-nas-user@corp");
    const std::string stored =
        queryText("SELECT UserPassword FROM MMMountPath WHERE MountPathName = '//filer/share'");
    ASSERT_FALSE(stored.empty());
    // Decrypting the stored value must give back the request's password, while the plain password
    // appears nowhere in the database dump.
    PasswordWrapper password(stored);
    const char* plain = password.decrypt();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(plain), "Secr3t-pass");
    EXPECT_EQ(databaseRows().find("Secr3t-pass"), std::string::npos);
    // The request is logged with the credential masked, its user name as its password.
    EXPECT_TRUE(log.contains("Input XML"));
    EXPECT_FALSE(log.contains("Secr3t-pass"));
    EXPECT_FALSE(log.contains("svc-nas-user"));
    EXPECT_FALSE(log.contains("@corp"));
}

// The key is removed from both the settings and the environment, so the password has no key to be
// enciphered with.
TEST_F(CreateStoragePolicyLibrary, APasswordThatCannotBeEncipheredRefusesTheCreateAndLeavesNothing) {
    removePlatformSetting("Base", "sPasswordKey");
    const char* fromEnvironment = std::getenv("ARCHMGR_PASSWORD_KEY");
    const std::string saved = fromEnvironment ? fromEnvironment : "";
    unsetenv("ARCHMGR_PASSWORD_KEY");
    App::Storage entry = storageEntry(101, "ma-north", "//filer/share");
    entry.credentials.edit().userName.set("svc-nas-user");
    entry.credentials.edit().password.set("Secr3t-pass");
    const CreateAnswer answer = create(withStorage("Shared", {entry}));
    // The environment value is restored only if one was set before the test.
    if (fromEnvironment != nullptr) setenv("ARCHMGR_PASSWORD_KEY", saved.c_str(), 1);
    EXPECT_FALSE(answer.ok);
    // The message may arrive in errorText or in the response text, so both are searched. Nothing
    // may remain: no mount path and no policy.
    EXPECT_NE((answer.errorText + answer.xml).find("cannot be enciphered"), std::string::npos) << answer.xml;
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMMountPath WHERE MountPathName = '//filer/share'"), "0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM archGroup WHERE name = 'Shared'"), "0");
}

// The distributed flag on the second entry alone sets bit 0x400 (1024) on every mount path of the
// library, including /mnt/a.
TEST_F(CreateStoragePolicyLibrary, AnEntrysDistributedStorageMarksEveryMountPathOfTheLibrary) {
    App::Storage marked = storageEntry(102, "ma-south", "/mnt/b");
    marked.distributedStorage.edit().distributedStorage.set(1);
    ASSERT_TRUE(create(withStorage("Spread", {storageEntry(101, "ma-north", "/mnt/a"), marked})).ok);
    EXPECT_EQ(
        rows("SELECT MountPathName, Attribute & 0x400 FROM MMMountPath WHERE LibraryId = (SELECT LibraryId "
             "FROM MMLibrary WHERE AliasName = 'Spread') ORDER BY MountPathId"),
        (std::vector<std::string>{"/mnt/a|1024", "/mnt/b|1024"}));
    // A later policy without the flag gets no bit. IFNULL treats a NULL Attribute as 0.
    ASSERT_TRUE(create(withStorage("Plain", {storageEntry(101, "ma-north", "/mnt/c")})).ok);
    EXPECT_EQ(
        queryText("SELECT IFNULL(Attribute, 0) & 0x400 FROM MMMountPath WHERE MountPathName = '/mnt/c'"),
        "0");
}

// The library is configured on every entry's media agent: each needs the library right (or, with the
// setting on, management of the media agent), as well as the right to create the policy there.
TEST_F(CreateStoragePolicyLibrary, EveryEntrysMediaAgentNeedsTheLibraryRight) {
    // One request from user 3 is reused for every case. The allowed case comes last, so a created
    // "Guarded" policy cannot make an earlier case fail on a taken name.
    const auto request = withStorage(
        "Guarded", {storageEntry(101, "ma-north", "/mnt/a"), storageEntry(102, "ma-south", "/mnt/b")}, 3);
    const struct {
        const char* name;
        std::vector<std::vector<long long>> rights;  // entity type, id, right
        bool allowed;
    } cases[] = {
        {"create right only", {{11, 101, 225}, {11, 102, 225}}, false},
        {"library right on one media agent",
         {{11, 101, 225}, {11, 102, 225}, {11, 0, 8}, {11, 101, 8}},
         false},
        {"every right", {{11, 101, 225}, {11, 102, 225}, {11, 0, 8}, {11, 101, 8}, {11, 102, 8}}, true},
    };
    for (const auto& c : cases) {
        // Each case starts from only its own rights.
        execSql("DELETE FROM secEntityRight WHERE userId = 3");
        for (const auto& right : c.rights)
            grant(3, static_cast<int>(right[0]), right[1], static_cast<int>(right[2]));
        const std::string before = databaseRows();
        const CreateAnswer answer = create(request);
        EXPECT_EQ(answer.ok, c.allowed) << c.name << " " << answer.errorText;
        if (!c.allowed) {
            // Refusals answer error code 1 and leave the database as it was before this case.
            EXPECT_EQ(answer.errorCode, 1) << c.name;
            EXPECT_EQ(databaseRows(), before) << c.name;
        }
    }
}

}  // namespace
