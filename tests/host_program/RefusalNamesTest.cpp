// A refusal names the row it refuses as that row is stored, read by the id the request gives, whatever name
// the request gives with it: the operator (user 2, who holds rights on policy 2 and its copies only) is
// refused policy 3 and its copies under the names of policy 2's rows, and the answer and the alert name
// policy 3's. Mark media full acts only on a copy of the policy it names: another policy, or one that is not
// there, is refused before any right is tested or any medium closed. Each row runs through the real host
// program on the example world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExampleRuns.h"

namespace {

constexpr const char* kDeleteCopy = "operations/onMsgDeleteArchiveGroupCopy.xml";
constexpr const char* kUpdateCopy = "copies/onMsgUpdateArchiveGroupCopy.xml";
constexpr const char* kMarkMediaFull = "operations/onMsgMarkMediaFull.xml";
constexpr const char* kMigrate = "operations/onMsgMigrateArchiveGroupCopy.xml";
constexpr const char* kUpdatePolicy = "policies/onMsgUpdateArchiveGroup.xml";
constexpr const char* kReassociate = "policies/onMsgReassociateArchiveGroup.xml";
constexpr const char* kClone = "policies/onMsgCloneArchiveGroup.xml";
constexpr const char* kCloneByMessage = "configuration/setArchiveGroup.records";

// The copies and policies, the media's volumes, then what was recorded and alerted.
const std::string kState =
    std::string(
        "SELECT COUNT(*) FROM archGroupCopy; SELECT COUNT(*), group_concat(name, ',') FROM archGroup "
        "WHERE id IN (2, 3); SELECT group_concat(VolumeId || ':' || IsActive, ',') FROM MMVolume;") +
    kRecordedLines;
// Nothing changed, nothing recorded: the state before a refusal's alert.
constexpr const char* kUnchanged = "9\n2|Daily backups,Monthly archive\n10:0,11:1,12:1\n";
std::string refusedWith(const std::string& alert) { return kUnchanged + alert + "\n"; }

// Copy 1 ("Primary" of policy 2) in an example replaced by copy 3 (policy 3's "Primary"), or by copy 3
// under the name of copy 2 ("Offsite").
const std::pair<std::string, std::string> kCopy3AsOffsite = {
    "copyId=\"1\" copyName=\"Primary\" storagePolicyId=\"2\"",
    "copyId=\"3\" copyName=\"Offsite\" storagePolicyId=\"3\""};
std::pair<std::string, std::string> copy3OfPolicy(const std::string& policyId) {
    return {"copyId=\"1\" copyName=\"Primary\" storagePolicyId=\"2\"",
            "copyId=\"3\" copyName=\"Primary\" storagePolicyId=\"" + policyId + "\""};
}
// The refusal of the operator's request on copy `copy` or on policy 3, for want of `right` on `entity`.
std::string operatorLacks(const std::string& right, const std::string& entity) {
    return "\n\nUser [operator] does not have permission [" + right + "] on entity [" + entity + "].";
}
std::string copyDenied(const std::string& operation, const std::string& copy, const std::string& right,
                       const std::string& entity) {
    return refusedWith("Operation [" + operation + "] denied for [" + copy + "]." + operatorLacks(right, entity));
}
std::string policy3Denied(const std::string& right) {
    return refusedWith("Operation denied on storage policy [Monthly archive]." + operatorLacks(right, "17:3"));
}
std::string notACopyOf(const std::string& policyId) {
    return "Storage policy copy [3] is not a copy of storage policy [" + policyId + "].";
}

// clang-format off
const std::vector<EditedExample>& cases() {
    static const std::vector<EditedExample> all = {
        // Copy refusals name the copy as stored.
        {"DeleteVaultNamedPrimary", kDeleteCopy, "2", {{"copyName=\"Vault\"", "copyName=\"Primary\""}}, "", 3,
         "Operation [Delete] denied for [Vault].", kState,
         copyDenied("Delete", "Vault", "227", "18:4")},
        {"UpdatePrimaryOfPolicy3NamedOffsite", kUpdateCopy, "2",
         {{"copyId=\"2\" copyName=\"Offsite\" storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"",
           "copyId=\"3\" copyName=\"Offsite\" storagePolicyId=\"3\" storagePolicyName=\"Daily backups\""}},
         "", 3, "Operation [Update] denied for [Primary].", kState,
         copyDenied("Update", "Primary", "226", "18:3")},
        {"MarkMediaFullOfCopy3NamedOffsite", kMarkMediaFull, "2", {kCopy3AsOffsite}, "", 3,
         "denied for [Primary].", kState,
         copyDenied("Mark Media Full", "Primary", "4", "17:3")},
        {"MigrateCopy3NamedOffsite", kMigrate, "2", {kCopy3AsOffsite}, "", 3, "denied for [Primary].", kState,
         copyDenied("Migrate Media", "Primary", "226", "18:3")},

        // Policy refusals name the policy as stored.
        {"UpdatePolicy3NamedDailyBackups", kUpdatePolicy, "2",
         {{"storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"",
           "storagePolicyId=\"3\" storagePolicyName=\"Daily backups\""}},
         "", 3, "", kState,
         policy3Denied("226")},
        {"ReassociateFromPolicy3NamedDailyBackups", kReassociate, "2",
         {{"<oldPolicy storagePolicyId=\"2\"", "<oldPolicy storagePolicyId=\"3\""},
          {"<newPolicy storagePolicyId=\"3\" storagePolicyName=\"Monthly archive\"",
           "<newPolicy storagePolicyId=\"2\" storagePolicyName=\"Monthly archive\""}},
         "", 3, "", kState,
         policy3Denied("226")},
        {"ReassociateToPolicy3NamedDailyBackups", kReassociate, "2",
         {{"storagePolicyId=\"3\" storagePolicyName=\"Monthly archive\"",
           "storagePolicyId=\"3\" storagePolicyName=\"Daily backups\""}},
         "", 3, "", kState,
         policy3Denied("226")},
        {"ClonePolicy3NamedDailyBackups", kClone, "2",
         {{"storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"",
           "storagePolicyId=\"3\" storagePolicyName=\"Daily backups\""}},
         "", 3, "", kState,
         policy3Denied("4")},
        {"ClonePolicy3NamedDailyBackupsByMessage", kCloneByMessage, "2",
         {{"0000000000000000020000004461696c79206261636b7570732028636c6f6e652900",
           "0000000000000000030000004461696c79206261636b75707300"}},
         "", 3, "", kState,
         policy3Denied("4")},

        // Mark media full acts on a copy of the policy named, and on nothing else.
        {"MarkMediaFullOfCopy3", kMarkMediaFull, "1", {copy3OfPolicy("3")}, "", 0, "", kState,
         "9\n2|Daily backups,Monthly archive\n10:0,11:1,12:0\n0x5500001a|Monthly archive\n0x5500001b|Primary\n"
         "Marked  volume full for storage policy copy [Primary].\n\n"},
        {"MarkMediaFullOfCopy3ForPolicy2", kMarkMediaFull, "1", {copy3OfPolicy("2")}, "", 3, "", kState,
         refusedWith(notACopyOf("2"))},
        {"MarkMediaFullOfCopy3ForPolicy999", kMarkMediaFull, "1", {copy3OfPolicy("999")}, "", 3, "", kState,
         refusedWith("Operation [Mark Media Full] denied for [Primary].\n\n" + notACopyOf("999"))},
        {"MarkMediaFullOfCopy3ForPolicy0", kMarkMediaFull, "1", {copy3OfPolicy("0")}, "", 3, "", kState,
         refusedWith("Operation [Mark Media Full] denied for [Primary].\n\n" + notACopyOf("0"))},
        {"MarkMediaFullOfCopy3ForPolicyMinus1", kMarkMediaFull, "1", {copy3OfPolicy("-1")}, "", 3, "", kState,
         refusedWith("Operation [Mark Media Full] denied for [Primary].\n\n" + notACopyOf("-1"))},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent = runEditedExamples("Rows/RefusalNames", "Row", cases());
    return sent;
}

class RefusalNames : public ::testing::TestWithParam<size_t> {};

TEST_P(RefusalNames, Row) { expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Rows, RefusalNames, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
