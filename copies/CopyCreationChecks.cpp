// Copy creation before its transaction: the request checks, defaults and flag words, then the rules of
// provisioning, dates, snapshot, SILO and global policies, the library type and hardware encryption.
#include <cstdlib>
#include <optional>
#include <string>

#include "Db/Tbl/archGroupCopy.h"
#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "core/NameBounds.h"
#include "core/RequestFrame.h"
#include "host/settings/TWGlobalParam.h"
#include "managers/TWMMlibInfo.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "rules/FlagWords.h"

namespace copies {

namespace {

// Unset start dates, including the data verification start, become -1.
constexpr long long kNoDate = -1;
// An unset end date becomes the largest signed 32-bit value.
constexpr long long kNoEndDate = 0x7FFFFFFF;

// Absent or 0 means the date is not set.
void defaultDate(xj::Object<TwEntities::TWDate>& date, long long unset) {
    // A stored 0 is treated like an absent date and is replaced too.
    xj::Int64& time = date.edit().time;
    if (!time.isSet() || time.get() == 0) time.set(unset);
}

}  // namespace

// Must run first: it sets the names, the policy id and all flag words that the later steps read.
// Each refusal sets the handler's error and returns false.
bool CopyCreation::checkRequest() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;

    m_copyName = m_request.copyName.get();
    if (m_copyName.empty()) {
        h.m_event.Error(kCreateCopyTag, "Invalid copy [%s]", m_copyName.c_str());
        setCatalogueError(h, 0x23000C08, m_copyName);
        return false;
    }
    if (!nameFits(h, kCreateCopyTag, NamedEntity::kCopy, m_copyName)) return false;
    // The id is taken from the request entity. The policy name is looked up from it afterwards, so
    // later messages use the stored name.
    m_policyId = static_cast<int>(copy.copy.get().storagePolicyId.get());
    // The holder of subclients of no policy has no copies.
    if (m_policyId < 1 || m_policyId == kHolderPolicyId) {
        const std::string& sentName = copy.copy.get().storagePolicyName.get();
        h.m_event.Error(kCreateCopyTag, "Invalid storage policy [%s]", sentName.c_str());
        setCatalogueError(h, 0x23000C13, sentName);
        return false;
    }
    char policyName[1024] = "";
    h.m_external.getArchiveGroupName(m_policyId, policyName, nullptr, nullptr);
    m_policyName = policyName;

    // The name reaches the database as a bound text, compared as the name column compares.
    ArchGroupCopy clash(nullptr);
    clash.setIsolationType(4);
    clash.setWhere("archGroupId = %d and name = '%s' ", m_policyId, m_copyName.c_str());
    int fetched = 0;
    // Any row fetched means the name is already taken under this policy, and creation stops.
    if (getNextRow(&clash, &fetched, -1, 0) == 0) {
        h.m_event.Error(kCreateCopyTag, "copy with the same name already exists for storage policy [%s]",
                        m_policyName.c_str());
        setCatalogueError(h, 0x41000032);
        return false;
    }

    // Defaults are applied before the flag words are worked out, so the flags see the filled-in
    // request.
    h.setDefaultCopyProperties(m_copy, true);

    const bool deduplicates = rules::isOne(copy.dedupeFlags.get().storeEnabled);
    App::StoragePolicyFlags* policySwitches = requestframe::presentOrNull(copy.policyFlags);
    const std::optional<int> policyFlags =
        h.getArchiveGroupFlags(policySwitches, deduplicates, true, m_policyId);
    // An empty result stops creation; no error is set here.
    if (!policyFlags) return false;
    m_policyFlags = *policyFlags;
    App::SelectiveCopyRules* selectiveRules = requestframe::presentOrNull(copy.selectiveCopyRules);
    m_copyFlags = h.getArchiveGroupCopyFlags(m_copy, selectiveRules, nullptr);
    m_extendedFlags = h.getArchiveGroupCopyExtendedFlags(m_copy, nullptr, false);
    App::DedupeFlags* dedupeSwitches = requestframe::presentOrNull(copy.dedupeFlags);
    m_dedupeFlags = h.getDedupFlags(dedupeSwitches, nullptr);
    // Retention switches are passed only when the request has retention rules.
    App::RetentionFlags* retentionSwitches =
        copy.retentionRules.isSet() ? requestframe::presentOrNull(copy.retentionRules.edit().flags) : nullptr;
    const std::optional<int> retentionFlags = h.getRetentionFlags(retentionSwitches, 0);
    if (!retentionFlags) return false;
    m_retentionFlags = *retentionFlags;

    // A key length sent without a cipher is not taken.
    const App::CopyEncryption& encryption = copy.encryption.get();
    if (rules::isOne(encryption.encrypt) && encryption.cipher.isSet()) {
        m_cipher = static_cast<int>(encryption.cipher.get());
        m_keyLength = static_cast<int>(encryption.keyLength.get());
    }
    // A copy type of 0 or less is validated as 1.
    m_validationCopyType = copy.copyType.get() > 0 ? static_cast<int>(copy.copyType.get()) : 1;

    // Validation sees every flag word and the cipher, so it must follow them.
    if (!h.validateStoragePolicyCopyInfo(m_copy, m_copyFlags, static_cast<int>(m_extendedFlags),
                                         m_dedupeFlags, m_policyFlags, m_cipher, m_keyLength,
                                         m_validationCopyType, nullptr)) {
        h.m_event.Error(kCreateCopyTag, "Validation failed for storage policy copy info.");
        return false;
    }

    const App::DedupeFlags& dedupe = copy.dedupeFlags.get();
    // A non-primary copy may not have both velloFull and clientSide set to one.
    if (copy.isPrimary.get() != 1 && rules::isOne(dedupe.velloFull) && rules::isOne(dedupe.clientSide)) {
        h.m_event.Error(
            kCreateCopyTag,
            "Invalid dedup flags combination, cannot enable Client Side Dedup and network optimized "
            "dedup at the same time");
        setCatalogueError(h, 0x23000C0B);
        return false;
    }
    return true;
}

// Runs after checkRequest. It resolves the provisioning policy and resource pools, defaults the
// dates, and applies the snapshot, SILO and global-policy refusals. It then records the library
// type and hardware encryption that startArguments and prepareDataPath read.
bool CopyCreation::applyCopyRules() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;

    // The lookup runs only when a name is given without an id. The ids it finds are appended to
    // the request's resource pools.
    if (copy.provisioningPolicyId.get().empty() && !copy.provisioningPolicyName.get().empty()) {
        std::string provisioningPolicyId;
        std::vector<std::string> poolIds;
        if (!h.getProivionPolicyAndResourcePoolInfo(m_policyId, 0, copy.provisioningPolicyName.get(),
                                                    provisioningPolicyId, copy.resourcePools, poolIds,
                                                    copy.modeSwitch.get() != 0)) {
            h.m_event.Error(kCreateCopyTag,
                            "Failed to retieve provision policies and resource pools for storage policy [%s]",
                            m_policyName.c_str());
            setCatalogueError(h, 0x23000150, m_copyName, m_policyName);
            return false;
        }
        copy.provisioningPolicyId.set(provisioningPolicyId);
        for (const std::string& poolId : poolIds) copy.resourcePools.add().poolId.set(poolId);
    }
    m_provisioningPolicy = copy.provisioningPolicyId.get();
    // Empty pool ids are skipped, and the rest are joined with ';'. For example, pools "a", "" and
    // "b" give "a;b".
    for (const App::ResourcePools& pool : copy.resourcePools.get()) {
        if (pool.poolId.get().empty()) continue;
        m_resourcePoolNames.push_back(pool.poolId.get());
        if (!m_resourcePoolText.empty()) m_resourcePoolText += ";";
        m_resourcePoolText += pool.poolId.get();
    }

    // These defaults must be in place before startArguments reads the dates.
    defaultDate(copy.startTime, kNoDate);
    defaultDate(copy.endTime, kNoEndDate);
    defaultDate(copy.dataVerification.edit().startTime, kNoDate);

    const int sourceCopyId = static_cast<int>(copy.sourceCopy.get().copyId.get());
    // kNoSnapshotRuleFlag skips the snapshot check altogether.
    if (copy.isSnapCopy.get() == 1 && !(m_extendedFlags & kNoSnapshotRuleFlag) &&
        !h.isSnapCopyCreationAllowed(m_policyId, sourceCopyId, copy.isMirrorCopy.get() == 1,
                                     static_cast<int>(copy.copyType.get()))) {
        h.m_event.Error(kCreateCopyTag,
                        "Creating vault or mirror copy is not supported for storage policy [%s]",
                        m_policyName.c_str());
        setCatalogueError(h, 0x23000150, m_copyName, m_policyName);
        return false;
    }

    // Either flag word can mark the copy as SILO.
    m_siloCopy = (m_copyFlags & kSiloCopyFlag) || (m_extendedFlags & kSiloExtendedFlag);
    // The source copy row is read whenever a source is named, SILO or not, and kept in
    // m_sourceCopy.
    if (sourceCopyId > 0) {
        if (const int rc = m_misc.getSPCopyInfo(sourceCopyId, m_sourceCopy, nullptr); rc != 0) {
            h.m_event.Error(
                kCreateCopyTag,
                "Unable to get storage policy copy[%d] info for silo copy creation due to error[%d]",
                sourceCopyId, rc);
            setCatalogueError(h, 0x23000150, m_copyName, m_policyName);
            return false;
        }
        int allowSilo = 0;
        // A failed lookup counts as not allowed; only a value of 1 allows SILO creation.
        if (m_configs.getConfigParamValue("ALLOW_SILO_COPY_CREATION", allowSilo, nullptr) != 0) allowSilo = 0;
        const char* refusal = nullptr;
        if (m_siloCopy && allowSilo != 1)
            refusal = "SILO copy is retired and creation is not allowed.";
        else if (m_siloCopy && (m_sourceCopy.dedupeFlags & kGlobalDedupePolicyFlag))
            refusal = "Creating silo copy for a copy associated with GDSP is not allowed.";
        if (refusal) {
            h.m_event.Error(kCreateCopyTag, "%s", refusal);
            h.m_errorCode = 0x230006EB;
            h.m_errorText = refusal;
            return false;
        }
    }

    // Any one of the global policy bits is enough to refuse a non-SILO copy.
    if (!m_siloCopy && (m_policyFlags & kGlobalPolicyFlags)) {
        h.m_event.Error(kCreateCopyTag, "Creating secondary copies in Global Policy is not allowed.");
        setCatalogueError(h, 0x23000C18);
        return false;
    }

    const int libraryId = static_cast<int>(copy.library.get().libraryId.get());
    // Without a library id, m_libraryType keeps its earlier value.
    if (libraryId > 0) {
        TWMMlibInfo library(libraryId, 1);
        LibrarySubType subType = 0;
        if (library.getLibraryTypes(m_libraryType, subType) != 0) {
            h.m_event.Error(kCreateCopyTag, "Failed to get type and subtype for library %d", libraryId);
            setCatalogueError(h, 0x230000D3, library.getLibAliasName());
            return false;
        }
    }

    // A disk library has no drive to encrypt with, whatever the request says.
    if (m_libraryType != kDiskLibrary) {
        // A value in the request wins. Otherwise the global parameter is read, and a parameter
        // that is not defined leaves the value empty and so gives 0.
        if (copy.hardwareEncryption.isSet()) {
            m_hardwareEncryption = static_cast<int>(copy.hardwareEncryption.get());
        } else {
            const char* const parameter = "DefaultHardwareEncryption";
            std::string value;
            const int rc = TWGlobalParam().getProperty(parameter, value, nullptr);
            // Any other lookup failure sets error code 2 with no text.
            if (rc != 0 && rc != TWGlobalParam::kNotDefined) {
                h.m_event.Error(kCreateCopyTag,
                                "Error: Failed to lookup global param [%s] value. ErrorCode [%d].", parameter,
                                rc);
                h.m_errorCode = 2;
                return false;
            }
            // strtol gives 0 for text that does not start with a number.
            m_hardwareEncryption =
                value.empty() ? 0 : static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
        }
    }
    return true;
}

}  // namespace copies
