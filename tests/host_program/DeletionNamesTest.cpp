// A deletion's record, alert and answer name what was deleted: a copy, a policy or a key provider named by
// its id and by another row's name is deleted, and the trail names the row that went, as it was stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExampleRuns.h"

namespace {

// The names each record's parameters carry, and each alert's lines, after the request.
const char* const kTrail =
    "SELECT printf('%x', R.operationId), A.value FROM EvAuditRecords R JOIN EvAuditArguments A ON "
    "A.auditId = R.id ORDER BY R.id, A.paramOrder, A.argOrder;"
    "SELECT storPolicyName, msgString FROM EvAlerts ORDER BY id;";

// clang-format off
const std::vector<EditedExample>& cases() {
    static const std::vector<EditedExample> all = {
        // User 2 holds rights on policy 2 only: copy 2 (Offsite) goes, copy 1 (Primary) stays.
        {"CopyNamedAsAnother", "operations/onMsgDeleteArchiveGroupCopy.xml", "2",
         {{"copyId=\"4\" copyName=\"Vault\" storagePolicyId=\"3\"",
           "copyId=\"2\" copyName=\"Primary\" storagePolicyId=\"2\""}, {"userId=\"1\"", "userId=\"2\""}},
         "", 0, "errorCode=\"0\"",
         std::string("SELECT id, name FROM archGroupCopy WHERE archGroupId = 2;") + kTrail,
         "1|Primary\n5400000d|Daily backups\n5400000d|Offsite\n|Deleted storage policy copy [Offsite].\n\n"},
        // Policy 2 goes, policy 3 (Monthly archive) stays.
        {"PolicyNamedAsAnother", "policies/onMsgDeleteArchiveGroup.xml", "2",
         {{"storagePolicyId=\"3\"", "storagePolicyId=\"2\""}, {"userId=\"1\"", "userId=\"2\""}},
         "", 0, "errorCode=\"0\"",
         std::string("SELECT id, name FROM archGroup WHERE id IN (2, 3);") + kTrail,
         "3|Monthly archive\n54000006|Daily backups\nDaily backups|Storage Policy was deleted[Daily backups].\n\n"},
        // Provider 2 goes, provider 1 (Office passphrase) stays.
        {"KeyProviderNamedAsAnother", "operations/onMsgDeleteEncKeyProvider.xml", "1",
         {{"keyProviderName=\"Cloud keys\"", "keyProviderName=\"Office passphrase\""}},
         "", 0, "errorCode=\"0\"",
         std::string("SELECT keyProviderId, keyProviderName FROM ArchEncKeyProvider;") + kTrail,
         "1|Office passphrase\n540001fd|Cloud keys\n"},
        // Without a name, the record still names the provider.
        {"KeyProviderWithoutName", "operations/onMsgDeleteEncKeyProvider.xml", "1",
         {{"keyProviderName=\"Cloud keys\"", "keyProviderName=\"\""}},
         "", 0, "errorCode=\"0\"",
         std::string("SELECT keyProviderId, keyProviderName FROM ArchEncKeyProvider;") + kTrail,
         "1|Office passphrase\n540001fd|Cloud keys\n"},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent =
        runEditedExamples("Cases/DeletionNames", "TrailNamesWhatWasDeleted", cases());
    return sent;
}

class DeletionNames : public ::testing::TestWithParam<size_t> {};

TEST_P(DeletionNames, TrailNamesWhatWasDeleted) {
    expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletionNames, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
