/*
 * Fills in the defaults that a storage policy copy request leaves open, changing the request in
 * place, for the request's copy and `secondaryCopy`. The steps run in a fixed order, and later
 * ones read what earlier ones set. The archive-storage check sets availability options to 0 before
 * the general default sets any still-open one to 1. A failed archive-storage lookup returns early
 * and skips every later default.
 */
#include "Db/Proc/MMS2GetCloudLibArchiveMountPath.h"
#include "core/EvArchMgrXML.h"
#include "managers/MMLibraryDB.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"

namespace {

// A value the request left open: absent, or a switch given as 2.
bool isOpen(const xj::Int64& field) { return !field.isSet() || field.get() == 2; }

constexpr int kAesCipher = 3;  // "AES" in cipherNames
constexpr int kAesKeyBits = 256;

}  // namespace

void EvArchMgrXML::setDefaultCopyProperties(App::StoragePolicyCopyInfo*& copy, bool secondaryCopy) {
    if (!copy) return;
    App::StoragePolicyCopyInfo& info = *copy;
    const char* const tag = "EvArchMgrXML::setDefaultCopyProperties";
    MMS2GetCloudLibArchiveMountPath archiveStorage(nullptr);

    // A secondary copy that names no encryption mode gets the default mode.
    const App::StoragePolicyCopyFlags& modes = info.copyFlags.get();
    // The default applies only when all three encryption modes are open; any one named leaves
    // every mode as it is.
    if (secondaryCopy && isOpen(modes.encryptionMode100000) && isOpen(modes.encryptionMode800000) &&
        isOpen(modes.encryptionMode200000))
        info.copyFlags.edit().encryptionMode100000.set(1);

    const bool deduplicates = rules::isOne(info.dedupeFlags.get().storeEnabled);
    const bool usesGlobalDedupe = rules::isOne(info.dedupeFlags.get().useGlobalDedupePolicy);
    const xj::Int64& velloFull = info.dedupeFlags.get().velloFull;
    // Here velloFull becomes 1 unless the request sets it to 0 explicitly, so an absent value and
    // a 2 are both overwritten.
    if ((deduplicates || usesGlobalDedupe) && !(velloFull.isSet() && velloFull.get() == 0))
        info.dedupeFlags.edit().velloFull.set(1);

    // With several partitions, jobs may run while one of them is unavailable.
    if (info.dedupeStore.isSet() && info.dedupeStore.get().zorozUdedes.isSet()) {
        const int partitions = getNumberOfPartitions(copy);
        // Example: with 4 partitions, partitionFigure becomes 3 unless the request gives it, so
        // jobs tolerate all but one partition missing; with 1 partition nothing is set.
        if (partitions > 1 && isOpen(info.dedupeFlags.get().runWithUnavailablePartitions) &&
            !usesGlobalDedupe && deduplicates) {
            if (!info.partitionFigure.isSet()) info.partitionFigure.set(partitions - 1);
            info.dedupeFlags.edit().runWithUnavailablePartitions.set(1);
        }
    }

    // A selective copy takes one full backup a period: by default at midnight, on Fridays, on the 1st.
    if (info.copyType.get() == 2) {
        App::SelectiveCopyRules& selective = info.selectiveCopyRules.edit();
        if (!selective.timeOfDay.isSet()) {
            App::TwelveHourTime& time = selective.timeOfDay.edit();
            time.clockTime.edit().hours.set(12);
            time.clockTime.edit().minutes.set(0);
            time.clockTime.edit().seconds.set(0);
            time.afterNoon.set(0);
        }
        if (!selective.weekday.isSet()) selective.weekday.set(5);
        if (!selective.dayOfMonth.isSet()) selective.dayOfMonth.set(1);
    }

    if (deduplicates && !usesGlobalDedupe) {
        const int libraryId = static_cast<int>(info.library.get().libraryId.get());
        archiveStorage.setValues(libraryId);
        // A failed lookup returns here, so the availability, retention and encryption defaults
        // below are never applied for this request.
        if (getOneRow(&archiveStorage, false, -1, 0) != 0) {
            m_event.Error(tag, "%s - Error in getting mount path info for library id [%d]", tag, libraryId);
            return;
        }
        // Archive storage keeps sealed stores cold: a new store every year, the sealed ones removed.
        if (archiveStorage.getDataPtr()->o_archStorageExists == 1) {
            // The yearly new-store rule and the removal of sealed stores are set together, only
            // when the day rule is open; a request naming its own rule keeps it and
            // removeSealedStores is untouched.
            if (isOpen(info.newDDBRules.get().dayRule)) {
                App::NewDDBRules& rules = info.newDDBRules.edit();
                rules.dayRule.set(1);
                rules.days.set(365);
                info.dedupeFlags.edit().removeSealedStores.set(1);
            }
            App::DedupeFlags& flags = info.dedupeFlags.edit();
            if (isOpen(flags.availabilityOption1)) flags.availabilityOption1.set(0);
            if (isOpen(flags.availabilityOption2)) flags.availabilityOption2.set(0);
        }
    }

    App::DedupeFlags& availability = info.dedupeFlags.edit();
    // Only still-open options reach this line, so archive storage's 0 from above survives.
    if (isOpen(availability.availabilityOption1)) availability.availabilityOption1.set(1);
    if (isOpen(availability.availabilityOption2)) availability.availabilityOption2.set(1);

    // Applies only to a mirror copy that uses the global auxiliary copy policy with a global
    // policy id above 0, and only when the request leaves overrideGlobalRetention absent.
    if (rules::isOne(info.isMirrorCopy) && !info.extendedFlags.get().overrideGlobalRetention.isSet() &&
        rules::isOne(info.extendedFlags.get().useGlobalAuxCopyPolicy) &&
        info.globalPolicy.get().storagePolicyId.get() > 0)
        info.extendedFlags.edit().overrideGlobalRetention.set(1);

    // New copies are encrypted unless the request names a cipher, the copy is a snapshot copy or its
    // library is Lumora storage.
    const int libraryId = static_cast<int>(info.library.get().libraryId.get());
    const xj::Int64& cipher = info.encryption.get().cipher;
    // Runs only for a library id of 1 or more, a copy that is not a snapshot copy, and a cipher
    // that is absent or 0.
    if (libraryId >= 1 && !rules::isOne(info.isSnapCopy) && (!cipher.isSet() || cipher.get() == 0)) {
        MMDebug log;
        MMLibraryDB libraries(log);
        if (libraries.isLumoraStorage(libraryId, nullptr) != 0) {
            App::CopyEncryption& encryption = info.encryption.edit();
            encryption.encrypt.set(1);
            encryption.cipher.set(kAesCipher);
            encryption.keyLength.set(kAesKeyBits);
            info.copyFlags.edit().encryptionMode800000.set(1);
            const App::StoragePolicyCopyExtendedFlags& extended = info.extendedFlags.get();
            // Copies that belong to any of the three global policy kinds additionally get
            // extendedFlag12.
            if (rules::isOne(info.dedupeFlags.get().globalDedupePolicyCopy) ||
                rules::isOne(extended.globalAuxCopyPolicyCopy) ||
                rules::isOne(extended.globalStoragePolicyCopy))
                info.extendedFlags.edit().extendedFlag12.set(1);
            info.copyFlags.edit().keyOnMedia.set(1);
        }
    }
}
