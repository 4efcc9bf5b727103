// Rules 16 to 25 of the copy validation: encryption settings, three normalisations, dependents of global
// policies and Lumora cloud storage as a source; and the validation's entry point.
#include <string>

#include "Db/Proc/MMIsCopyUsingLumoraLibrary.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "managers/MMLibraryDB.h"
#include "rules/CopyValidation.h"
#include "rules/CopyValues.h"
#include "rules/CopyWordBits.h"

namespace rules {

namespace {

using namespace bits;

}  // namespace

// The test against Lumora sources runs for a new copy that is not made primary, for an existing
// copy whose source changes, and for an existing copy made primary that is not yet the policy's
// default copy. A new copy made primary is tested against its global policy when it depends on
// one; otherwise it is refused outright when its library is Lumora storage.
bool CopyValidation::lumoraSource() {
    int policyId = static_cast<int>(m_copy.copy.get().storagePolicyId.get());
    int sourceCopyId = m_copy.sourceCopy.isSet() ? static_cast<int>(m_copy.sourceCopy.get().copyId.get()) : 0;
    const bool makesPrimary = m_copy.isPrimary.isSet() && m_copy.isPrimary.get() == 1;
    bool test = false;
    if (m_row) {
        ArchGroup policy(nullptr);
        policy.setIsolationType(4);
        policy.setWhere("id = %d", policyId);
        if (int rc = getOneRow(&policy, false, -1, 0))
            return refuse(0x23000ab1, fmt("Failed to get default copy of storagepolicy: [%d] . Error [%d]",
                                          policyId, rc));
        // An existing copy made primary that is already the default copy falls through to the
        // source-change check.
        if (makesPrimary && m_row->id != policy.getDataPtr()->defaultCopy) {
            sourceCopyId = m_copyId;  // a copy made primary takes over the primary's data
            test = true;
        } else if (m_row->sourceCopyId != sourceCopyId) {
            test = true;
        }
    } else if (makesPrimary) {
        if (m_globalPolicyDependent) {
            // The value 1 for useGlobalAuxCopyPolicy selects the global aux copy policy instead of
            // the global policy; either one is tested with source copy 0.
            const bool auxCopyPolicy = m_copy.extendedFlags.get().useGlobalAuxCopyPolicy.get() == 1;
            policyId = static_cast<int>(auxCopyPolicy ? m_copy.globalAuxCopyPolicy.get().storagePolicyId.get()
                                                      : m_copy.globalPolicy.get().storagePolicyId.get());
            sourceCopyId = 0;
            test = true;
        } else if (const int libraryId = static_cast<int>(m_copy.library.get().libraryId.get());
                   libraryId > 0) {
            MMDebug debug;
            // A return of 0 is read as "is Lumora storage", and the copy is refused.
            if (MMLibraryDB(debug).isLumoraStorage(libraryId, nullptr) == 0)
                return refuse(0x23001270,
                              "Creation of primary copy for this policy with Lumora Cloud Storage is not "
                              "allowed ");
        }
    } else {
        test = true;
    }
    if (!test) return true;

    MMIsCopyUsingLumoraLibrary lumora(nullptr);
    lumora.setIsolationType(4);
    lumora.setValues(policyId, sourceCopyId);
    if (int rc = getOneRow(&lumora, false, -1, 0))
        return refuse(0x23000150,
                      fmt("Failed to check if source copy is created using Lumora "
                          "library(MMIsCopyUsingLumoraLibrary). Error: [%d]: %s]",
                          rc, lumora.getErrorStr(rc)),
                      m_copy.copy.get().copyName.get(), m_copy.copy.get().storagePolicyName.get());
    // An o_result of 1 refuses, worded for an update when a stored row exists and for a creation
    // otherwise.
    if (lumora.getDataPtr()->o_result == 1)
        return refuse(0x23001270,
                      m_row ? "Updating source copy to a Lumora Cloud Storage copy is not allowed"
                            : "Creating a copy using Lumora Cloud Storage copy as source is not allowed");
    return true;
}

bool CopyValidation::encryptionAndGlobalPolicies() {
    // The cipher is checked first, so the checks below only see a known encType.
    if (!isKnownCipher(m_encType))
        return refuse(kUnknownCipher, fmt("Invalid encType [%d] passed.", m_encType), m_encType);

    const App::CopyEncryption& encryption = m_copy.encryption.get();
    // The global copy encryption bit counts only for a copy of a global policy.
    const bool globalCopyEncrypts = m_globalPolicyCopy && (m_extendedFlags & kGlobalCopyEncryption);
    if (encryptionWithoutMode(
            encryption.cipher.isSet() ? std::optional<long long>(encryption.cipher.get()) : std::nullopt,
            encryption.keyLength.get(), m_copyFlags, m_extendedFlags, m_dedupeFlags))
        return refuse(kEncryptionWithoutMode,
                      "Encryption type and/or key length passed without setting the flags to enable "
                      "encryption");
    // A cipher or key length of 0 is refused when any cipher mode bit is set or the global copy
    // encrypts.
    if ((m_encType == 0 || m_encKeyLen == 0) &&
        ((m_copyFlags & kCipherEncryptionModes) || globalCopyEncrypts))
        return refuse(0x23000c16,
                      "Encryption type and Encryption key length is needed when enabling any kind of "
                      "encryption");
    if (!validKeyLength(m_encType, m_encKeyLen))
        return refuse(
            kKeyLengthOfCipher,
            fmt("Invalid combination of encType and encKeyLen passed [%d - %d].", m_encType, m_encKeyLen),
            m_encType, m_encKeyLen);
    // For a GDSP copy, the encrypt-on-primary bit and the global copy encryption bit must agree:
    // for example, a set copy bit with a clear extended bit is refused.
    if ((m_dedupeFlags & kGlobalDedupePolicyCopy) &&
        ((m_copyFlags & kEncryptOnPrimary) != 0) != ((m_extendedFlags & kGlobalCopyEncryption) != 0))
        return refuse(0x23000f51,
                      "Both encrypt on primary and re-encrypt on secondary should be either disabled or "
                      "enabled for GDSPs");

    // Values the rest of the request must not act on.
    if (m_copy.fallenBehindAlert.isSet()) {
        // Each limit whose state is 0 is zeroed, so a disabled alert carries no leftover value.
        App::AuxCopyFallenBehind& alert = m_copy.fallenBehindAlert.edit();
        if (alert.hoursState.get() == 0) alert.hours.set(0);
        if (alert.amountState.get() == 0) alert.amountGB.set(0);
        if (alert.daysState.get() == 0) alert.days.set(0);
    }
    const xj::Int64& periodShift = m_copy.selectiveCopyRules.get().periodShift;
    // A nonzero period shift is logged and reset to 0 when the handler does not allow modifying
    // the period.
    if (periodShift.isSet() && periodShift.get() != 0 && !m_handler.selectiveCopyModifyPeriod()) {
        log(
            fmt("Option to modify job selection period for selective copy is disabled. Ignore "
                "selCopyNumPeriodToRoll [%d]",
                static_cast<int>(periodShift.get())));
        m_copy.selectiveCopyRules.edit().periodShift.set(0);
    }
    // A negative source copy id becomes 0.
    if (m_copy.sourceCopy.isSet() && m_copy.sourceCopy.get().copyId.get() < 0)
        m_copy.sourceCopy.edit().copyId.set(0);

    // This refusal logs through m_event.Debug instead of log(), so the line goes to the debug log
    // under the handler's tag.
    if (m_globalPolicyDependent && !encryption.keyProviderName.get().empty()) {
        m_handler.m_event.Debug(
            "EvArchMgrXML::validateStoragePolicyCopyInfo",
            "Error: Third party encryption key management can not be set on dependent copies for "
            "global policy.\t\t\t\t\t\t\t\t\t\t\t\t\tADVICE: Set it on global policy. It will get "
            "automatically added to all dependent copies.");
        setCatalogueError(m_handler, 0x23000ba3);
        return false;
    }
    if (promotesGlobalAuxCopyDependent(m_extendedFlags,
                                       m_copy.isPrimary.isSet() && m_copy.isPrimary.get() == 1))
        return refuse(kGlobalAuxCopyDependentPromoted,
                      "Copies dependent on Global Secondary Policy cannot be promoted to primary copy");

    // Deduplication turned back on for a GDSP dependent must be on at the GDSP too.
    if ((m_dedupeFlags & (kUsesGlobalDedupePolicy | kDedupeTurnedOff)) == kUsesGlobalDedupePolicy && m_row &&
        (static_cast<std::uint32_t>(m_row->dedupeFlags) & kDedupeTurnedOff)) {
        ArchGroupCopy gdspCopy(nullptr);
        gdspCopy.setIsolationType(4);
        gdspCopy.setWhere(
            "id = (SELECT defaultCopy FROM archGroup WHERE id = (SELECT globalPolicyId FROM "
            "archCopyToGlobalPolicy WHERE copyId = %d))",
            m_row->id);
        if (int rc = getOneRow(&gdspCopy, false, -1, 0))
            return refuse(0x23000ab1, fmt("Failed to fetch GDSP copy. Error [%d]", rc));
        if (static_cast<std::uint32_t>(gdspCopy.getDataPtr()->dedupeFlags) & kDedupeTurnedOff)
            return refuse(0x230011c9,
                          "Cannot enable deduplication on dependent copy when its disabled on Global "
                          "Deduplication Storage Policy level");
    }

    // The Lumora rule runs only for a copy with a policy id of 1 or more that is not a snap copy.
    if (m_copy.copy.get().storagePolicyId.get() >= 1 && m_copy.isSnapCopy.get() != 1) return lumoraSource();
    return true;
}

}  // namespace rules

bool EvArchMgrXML::validateStoragePolicyCopyInfo(App::StoragePolicyCopyInfo*& copy, int copyFlags,
                                                 long long extendedFlags, int dedupeFlags, int policyFlags,
                                                 int encType, int encKeyLen, int copyType,
                                                 const ArchGroupCopy_t* row) {
    // A null copy is validated as an empty description, so the rules always have an object to
    // read.
    App::StoragePolicyCopyInfo empty;
    rules::CopyValidation rules(*this, copy ? *copy : empty, copyFlags, extendedFlags, dedupeFlags,
                                policyFlags, encType, encKeyLen, copyType, row);
    // The second half of the rules runs only when the first half passes, so the first broken rule
    // sets the error.
    return rules.referencesAndDataPaths() && rules.encryptionAndGlobalPolicies();
}
