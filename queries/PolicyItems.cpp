/*
 * Builds items that several policy and copy replies share: the pair of NAS control host items and
 * the fixed 524-byte encryption record. The control hosts are read through ArchiveManagerKH only
 * when the policy flags ask for them. A failed read leaves both items with id 0 and empty text.
 */
#include "queries/PolicyItems.h"

#include <string>

#include "managers/ArchiveManagerKH.h"

namespace {

constexpr long long kSnapManagedByControlHost = 0x800;
constexpr size_t kEncryptionNameWidth = 256;

}  // namespace

// Both items are always added. The second host is filled only when the read succeeds and reports a
// non-zero other id.
void addControlHostItems(EvReturnData& reply, long long policyId, long long policyFlags) {
    int firstId = 0, secondId = 0;
    std::string firstName, secondName;
    if (policyFlags & kSnapManagedByControlHost) {
        ArchiveManagerKH manager;
        int hostId = 0, otherId = 0;
        std::string hostName, otherName;
        if (manager.getDFMControlHost(static_cast<int>(policyId), hostId, hostName, otherId, otherName,
                                      nullptr) == 0) {
            firstId = hostId;
            firstName = hostName;
            if (otherId != 0) {
                secondId = otherId;
                secondName = otherName;
            }
        }
    }
    queryreply::addIdText(reply, 9524, firstId, firstName);
    queryreply::addIdText(reply, 9608, secondId, secondName);
}

// Any type outside 1 to 6, including 0, maps to "N/A".
const char* keyProviderTypeName(long long keyProviderType) {
    switch (keyProviderType) {
        case 1:
            return "BUILT-IN";
        case 2:
            return "KMIP";
        case 3:
            return "AWS KMS";
        case 4:
            return "Azure Key Vault";
        case 5:
            return "SafeNet";
        case 6:
            return "PASSPHRASE";
        default:
            return "N/A";
    }
}

queryreply::FixedRecord encryptionRecord(long long keyProviderType, std::string_view keyProviderName,
                                         long long keyProviderId) {
    queryreply::FixedRecord record(kEncryptionRecordSize);
    // 264 = 8 + 256 and 520 = 264 + 256, so the id's four bytes end exactly at 524.
    record.put32(0, keyProviderType)
        .putText(8, kEncryptionNameWidth, keyProviderTypeName(keyProviderType))
        .putText(264, kEncryptionNameWidth, keyProviderName)
        .put32(520, keyProviderId);
    return record;
}
