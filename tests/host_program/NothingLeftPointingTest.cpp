// Nothing is left pointing at what is gone, through the real host program on the example world: a policy
// keeps its default copy until the policy itself goes, and a clone never copies a policy without one; a
// deleted storage pool takes its client groups along, and a pool's lost client group is recorded as a
// gained one is; the key provider of the password master key stays; the controls store no policy, cloud,
// copy or subclient that does not exist; the binary policy update keeps the stream count in the XML
// update's range. Every case is an example request, edited, on its own copy of the world, all sent by one
// start of the program; after each, the stored state keeps its rule (StoredState.h).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"

namespace {

using Case = EditedExample;

constexpr const char* kAuditCount = "SELECT COUNT(*) FROM EvAuditRecords;";

// Copy deletion: the copy named, and a policy's copies with its default and its subclients after it.
constexpr const char* kCopyDeletion = "operations/onMsgDeleteArchiveGroupCopy.xml";
std::pair<std::string, std::string> deletingCopy(const std::string& copy) {
    return {"copyId=\"4\" copyName=\"Vault\" storagePolicyId=\"3\"", copy};
}
const auto kCopy9 = deletingCopy("copyId=\"9\" copyName=\"Primary\" storagePolicyId=\"8\"");
const auto kCopy1 = deletingCopy("copyId=\"1\" copyName=\"Primary\" storagePolicyId=\"2\"");
const auto kCopy2 = deletingCopy("copyId=\"2\" copyName=\"Offsite\" storagePolicyId=\"2\"");
std::string copiesOf(int policy, int subclient) {
    const std::string p = std::to_string(policy);
    return "SELECT defaultCopy, (SELECT COUNT(*) FROM archGroupCopy WHERE archGroupId = " + p +
           ") FROM archGroup WHERE id = " + p +
           "; SELECT dataArchGrpID FROM APP_Application WHERE id = " + std::to_string(subclient) + ";" +
           kAuditCount;
}
constexpr const char* kDefaultCopyRefused =
    "Storage policy copy [Primary] cannot be deleted (reason 0x23000436).";
// Copy 2 gone as a deletion leaves it: policy 2 keeps its default copy 1 alone.
constexpr const char* kWithoutCopy2 =
    "DELETE FROM archGroupCopy WHERE id = 2; DELETE FROM MMDataPath WHERE CopyId = 2; DELETE FROM "
    "archAgingRule "
    "WHERE copyId = 2;";
// Policy 8 as an earlier copy deletion could leave it: no copy, and no default copy.
constexpr const char* kPolicy8WithoutCopies =
    "DELETE FROM archGroupCopy WHERE id = 9; DELETE FROM MMDataPath WHERE CopyId = 9; DELETE FROM "
    "archAgingRule "
    "WHERE copyId = 9; DELETE FROM archCopySIDBStore WHERE copyId = 9; UPDATE archGroup SET defaultCopy = 0 "
    "WHERE id = 8;";

// Clones of policy 8, by XML and by message.
const std::pair<std::string, std::string> kCloneOf8 = {
    "storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"",
    "storagePolicyId=\"8\" storagePolicyName=\"Deduplicated backups\""};
const std::pair<std::string, std::string> kCloneOf8ByMessage = {"hex 0000000000000000020000004461",
                                                                "hex 0000000000000000080000004461"};
constexpr const char* kCloneRefused = "Failed to clone storage policy [8].";
const std::string kClones =
    "SELECT COUNT(*) FROM archGroup WHERE name = 'Daily backups (clone)';" + std::string(kAuditCount);

// Storage pool 7 serving client group 1 ("File servers"), and what a pool's client groups come to.
constexpr const char* kPoolServesGroup1 =
    "INSERT INTO archStoragePoolClientGroup (storagePoolId, clientGroupId) VALUES (7, 1);";
constexpr const char* kPoolGroups = "operations/onMsgUpdateClientGroupsStoragePoolAssociation.xml";
constexpr const char* kGroupRecords =
    "SELECT storagePoolId || '/' || clientGroupId FROM archStoragePoolClientGroup ORDER BY 1;"
    "SELECT COUNT(*) FROM EvAuditRecords;"
    "SELECT printf('0x%x', r.operationId), printf('0x%x', p.messageId), IFNULL((SELECT group_concat(value, "
    "'|') FROM (SELECT value FROM EvAuditArguments a WHERE a.auditId = p.auditId AND a.paramOrder = "
    "p.paramOrder ORDER BY argOrder)), '') FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id "
    "ORDER BY r.id, p.paramOrder;";
constexpr const char* kGroup1Gone = "0x540001ef|0x550006f0|Scale-out pool|File servers\n";
constexpr const char* kPolicyDeletion = "policies/onMsgDeleteArchiveGroup.xml";
const std::pair<std::string, std::string> kDeletingPool7 = {
    "storagePolicyId=\"3\" storagePolicyName=\"Monthly archive\"",
    "storagePolicyId=\"7\" storagePolicyName=\"Scale-out pool\""};
const std::string kPoolsAndGroups =
    "SELECT id FROM archGroup WHERE id IN (3, 7) ORDER BY id;"
    "SELECT storagePoolId || '/' || clientGroupId FROM archStoragePoolClientGroup;" +
    std::string(kAuditCount);

// The password master key under provider 1 ("Office passphrase"), as its rotation onto it leaves it.
constexpr const char* kMasterKeyOnProvider1 =
    "INSERT INTO archTwPwdMasterKey (id, encKey, masterKeyId, keyProviderId) VALUES (1, 'fingerprint', '', "
    "1);";
constexpr const char* kProviderDeletion = "operations/onMsgDeleteEncKeyProvider.xml";
const std::pair<std::string, std::string> kDeletingProvider1 = {
    "keyProviderId=\"2\" keyProviderName=\"Cloud keys\"",
    "keyProviderId=\"1\" keyProviderName=\"Office passphrase\""};
const std::string kProviders =
    "SELECT keyProviderId FROM archTwPwdMasterKey;"
    "SELECT keyProviderId FROM ArchEncKeyProvider ORDER BY 1;" +
    std::string(kAuditCount);

// Mining of a policy, and content indexing of policy 3 (updated) or 2 (created).
constexpr const char* kMining = "controls/onMsgStoragePolicyMiningControl.xml";
const std::string kMiningRows = "SELECT COUNT(*) FROM archMiningProp;" + std::string(kAuditCount);
constexpr const char* kIndexingUpdate = "controls/onMsgContentIndexingControl.update.xml";
constexpr const char* kIndexingCreate = "controls/onMsgContentIndexingControl.xml";
const std::string kIndexing =
    "SELECT archGroupId, cloudId, copyId, startTime FROM archContentIndexingProp ORDER BY 1;"
    "SELECT archGroupId, subclientId FROM archContentIndexingApp ORDER BY 1, 2;" +
    std::string(kAuditCount);
// The world's content indexing: policy 3 on cloud 1 from 1 January 2025, with subclient 2.
constexpr const char* kIndexingAsItWas = "3|1|0|1735689600\n3|2\n0\n";

// The binary policy update, both of its messages with the stream count as given.
constexpr const char* kPolicySettings = "configuration/onMsgGUIDataArchiveGroup.records";
std::vector<std::pair<std::string, std::string>> streams(const std::string& hex) {
    const std::pair<std::string, std::string> edit = {"record 4020 hex 3c000000", "record 4020 hex " + hex};
    return {edit, edit};
}
const std::string kPolicy2 =
    "SELECT maxStreams, name FROM archGroup WHERE id = 2;" + std::string(kAuditCount);
constexpr const char* kPolicy2AsItWas = "50|Daily backups\n0\n";

// clang-format off
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // The default copy is refused whatever else the policy holds; its other copies still go.
        {"LastCopyOfAPolicy", kCopyDeletion, "1", {kCopy9}, "", 3, kDefaultCopyRefused, copiesOf(8, 10),
         "9|1\n8\n0\n"},
        {"LastCopyAsTheOperator", kCopyDeletion, "2", {kCopy1}, kWithoutCopy2, 3, kDefaultCopyRefused,
         copiesOf(2, 1), "1|1\n2\n0\n"},
        {"DefaultCopyBesideAnotherAsTheOperator", kCopyDeletion, "2", {kCopy1},
         "UPDATE archGroupCopy SET sourceCopyId = 0 WHERE id = 2;", 3, kDefaultCopyRefused,
         copiesOf(2, 1), "1|2\n2\n0\n"},
        {"SecondaryCopyAsTheOperator", kCopyDeletion, "2", {kCopy2}, "", 0, "", copiesOf(2, 1), "1|1\n2\n1\n"},
        // A policy that a database holds without a default copy of its own is not cloned, by XML or by
        // message.
        {"CloneOfAPolicyWithoutCopies", "policies/onMsgCloneArchiveGroup.xml", "1", {kCloneOf8},
         kPolicy8WithoutCopies, 3, kCloneRefused, kClones, "0\n0\n"},
        {"CloneOfAPolicyWhoseDefaultCopyIsAnothers", "policies/onMsgCloneArchiveGroup.xml", "1", {kCloneOf8},
         "UPDATE archGroup SET defaultCopy = 1 WHERE id = 8;", 3, kCloneRefused, kClones, "0\n0\n"},
        {"CloneByMessageOfAPolicyWithoutCopies", "configuration/setArchiveGroup.records", "1", {kCloneOf8ByMessage},
         kPolicy8WithoutCopies, 3, kCloneRefused, kClones, "0\n0\n"},

        // A storage pool's deletion takes the client groups it serves; another policy's leaves them.
        {"DeletedPoolLeavesNoClientGroup", kPolicyDeletion, "1", {kDeletingPool7}, kPoolServesGroup1, 0, "",
         kPoolsAndGroups, "3\n1\n"},
        {"OtherPolicysDeletionKeepsThePoolsGroups", kPolicyDeletion, "1", {}, kPoolServesGroup1, 0, "",
         kPoolsAndGroups, "7\n7/1\n1\n"},
        // Each client group the pool loses is recorded, as each it gains.
        {"PoolClientGroupsEmptied", kPoolGroups, "1", {{"<clientGroups clientGroupId=\"1\"/>", ""}},
         kPoolServesGroup1, 0, "", kGroupRecords, "1\n" + std::string(kGroup1Gone)},
        {"PoolClientGroupReplaced", kPoolGroups, "1", {{"clientGroupId=\"1\"", "clientGroupId=\"2\""}},
         kPoolServesGroup1, 0, "", kGroupRecords,
         "7/2\n2\n0x540001ef|0x5500059e|Scale-out pool|Laptops\n" + std::string(kGroup1Gone)},
        {"PoolClientGroupKept", kPoolGroups, "1", {}, kPoolServesGroup1, 0, "", kGroupRecords,
         "7/1\n0\n"},

        // The provider that protects the password master key stays; another still goes.
        {"ProviderOfTheMasterKey", kProviderDeletion, "1", {kDeletingProvider1}, kMasterKeyOnProvider1, 3,
         "Key provider [Office passphrase] protects the password master key.", kProviders, "1\n1\n2\n0\n"},
        {"ProviderToProtectTheMasterKey", kProviderDeletion, "1", {kDeletingProvider1},
         "INSERT INTO archTwPwdMasterKey (id, encKey, masterKeyId, newKeyProviderId) VALUES (1, '', '', 1);", 3,
         "Key provider [Office passphrase] protects the password master key.", kProviders, "0\n1\n2\n0\n"},
        {"OtherProviderBesideTheMasterKeys", kProviderDeletion, "1", {}, kMasterKeyOnProvider1, 0, "", kProviders,
         "1\n1\n1\n"},

        // A control stores no id that names no row: nothing is stored, and nothing recorded.
        {"MiningOfAPolicyThatDoesNotExist", kMining, "1", {{"storagePolicyId=\"2\"", "storagePolicyId=\"999\""}},
         "", 3, "Storage policy [999] does not exist.", kMiningRows, "0\n0\n"},
        {"MiningOfPolicyMinusOne", kMining, "1", {{"storagePolicyId=\"2\"", "storagePolicyId=\"-1\""}}, "", 3,
         "Storage policy [-1] does not exist.", kMiningRows, "0\n0\n"},
        {"MiningUpdateOfAPolicyThatDoesNotExist", kMining, "1",
         {{"operation=\"16\"", "operation=\"3\""}, {"storagePolicyId=\"2\"", "storagePolicyId=\"999\""}}, "", 3,
         "Storage policy [999] does not exist.", kMiningRows, "0\n0\n"},
        {"IndexingOnACloudThatDoesNotExist", kIndexingUpdate, "1", {{"cloudId=\"2\"", "cloudId=\"999\""}}, "", 3,
         "Content indexing cloud [999] does not exist.", kIndexing, kIndexingAsItWas},
        {"IndexingOfASubclientThatDoesNotExist", kIndexingUpdate, "1", {{"subclientId=\"1\"", "subclientId=\"999\""}},
         "", 3, "Subclient [999] does not exist.", kIndexing, kIndexingAsItWas},
        {"IndexingFromACopyThatDoesNotExist", kIndexingUpdate, "1",
         {{"setting9=\"-1\"", "setting9=\"-1\" sourceCopyId=\"99\""}}, "", 3,
         "Storage policy copy [99] does not exist.", kIndexing, kIndexingAsItWas},
        {"IndexingCreatedOnACloudThatDoesNotExist", kIndexingCreate, "1", {{"cloudId=\"2\"", "cloudId=\"999\""}}, "",
         3, "Content indexing cloud [999] does not exist.", kIndexing, kIndexingAsItWas},
        {"IndexingCreatedForASubclientThatDoesNotExist", kIndexingCreate, "1",
         {{"subclientId=\"1\"", "subclientId=\"999\""}}, "", 3, "Subclient [999] does not exist.", kIndexing,
         kIndexingAsItWas},

        // The stream count of the binary update is one from 1 to 2147483647, as the XML update takes it.
        {"StreamCountMinusFiveByMessage", kPolicySettings, "1", streams("fbffffff"), "", 3,
         "The value [-5] of [maxStreams] in the request is out of range.", kPolicy2, kPolicy2AsItWas},
        {"StreamCountMinusOneByMessage", kPolicySettings, "1", streams("ffffffff"), "", 3,
         "The value [-1] of [maxStreams] in the request is out of range.", kPolicy2, kPolicy2AsItWas},
        {"StreamCountOfTheLowestIntegerByMessage", kPolicySettings, "1", streams("00000080"), "", 3,
         "The value [-2147483648] of [maxStreams] in the request is out of range.", kPolicy2, kPolicy2AsItWas},
        {"StreamCountZeroByMessage", kPolicySettings, "1", streams("00000000"), "", 3,
         "The value [0] of [maxStreams] in the request is out of range.", kPolicy2, kPolicy2AsItWas},
        {"StreamCountAtItsTopByMessage", kPolicySettings, "1", streams("ffffff7f"), "", 0, "", kPolicy2,
         "2147483647|Daily file server backups\n1\n"},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent =
        runEditedExamples("Cases/NothingLeftPointing", "RequestLeavesNothingPointingAtWhatIsGone", cases());
    return sent;
}

class NothingLeftPointing : public ::testing::TestWithParam<size_t> {};

TEST_P(NothingLeftPointing, RequestLeavesNothingPointingAtWhatIsGone) {
    expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingLeftPointing, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
