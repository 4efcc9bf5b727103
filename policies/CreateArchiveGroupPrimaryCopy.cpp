// Second phase of storage policy creation: the primary copy's arguments from the request's description,
// the copy itself, its creator's rights, the policy's default copy, a SILO copy's backup set, and the
// copy's active state.
#include <cstdlib>

#include "core/SetEventMsgArgs.h"
#include "host/log/MMDebug.h"
#include "host/settings/MMConfigsDB.h"
#include "host/settings/TWGlobalParam.h"
#include "managers/MMDeviceDB.h"
#include "messages/App/ArchiveTask.h"
#include "policies/CreateArchiveGroup.h"

namespace createpolicy {

namespace {

// Bit of the dedupe flags that marks a SILO copy. When it is set, fillCopyArguments also sets
// 0x1000000 in the copy's arguments, and createPrimaryCopy builds a backup set once the copy
// exists.
constexpr int kSiloCopy = 0x200000;
// Dedupe bit that takeNewStoreRules keeps only while the new-store task's resiliency threshold
// lies between 1 and 15.
constexpr int kResiliency = 0x8;
// Multiplex factor for a copy of a global aux copy policy whenever the server's config lookup
// fails.
constexpr int kDefaultGlobalAuxCopyMultiplex = 25;
// Task period type for which the task's last and next event times are converted into the argument
// row; every other type leaves them default.
constexpr int kTaskPeriodBetweenDates = 4;
// Used as both media type and recording format when the request names no library (id below 1).
constexpr int kUnlabelledMedia = 10001;

// Converts a time of day to seconds, for example 1:02:03 gives 3600 + 120 + 3 = 3723.
int seconds(const App::TimeOfDay& time) {
    return static_cast<int>(time.hours.get() * 3600 + time.minutes.get() * 60 + time.seconds.get());
}

// Step 1: a tape library encrypts in its drives when the request or the server's default asks for it.
bool readHardwareEncryption(PolicyCreation& work) {
    // Reset first, so a disk library and every later return leave a defined value; a disk library
    // always keeps 0.
    work.hardwareEncryption = 0;
    if (work.libraryType == kDiskLibrary) return true;
    // An explicit request value takes precedence over the server's global default.
    if (work.copy.hardwareEncryption.isSet()) {
        work.hardwareEncryption = static_cast<int>(work.copy.hardwareEncryption.get());
        return true;
    }
    constexpr const char* kParameter = "DefaultHardwareEncryption";
    std::string value;
    const int rc = TWGlobalParam().getProperty(kParameter, value, nullptr);
    // A parameter that is not defined is not an error: the parsed value decides, with no text
    // giving 0 and non-numeric text also giving 0 through strtol.
    if (rc != 0 && rc != TWGlobalParam::kNotDefined) {
        work.log("Error: Failed to lookup global param [%s] value. ErrorCode [%d].", kParameter, rc);
        return work.refuseCode(2);
    }
    work.hardwareEncryption = value.empty() ? 0 : static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    return true;
}

// Step 3: a copy that deduplicates by itself starts its new-store rules as a task.
bool takeNewStoreRules(PolicyCreation& work) {
    CreateArchGroupCopyArgs_t& args = work.copyArgs;
    App::ArchiveTask task;
    App::ArchiveTask* taskPtr = &task;
    App::StoragePolicyCopyInfo* description = &work.copy;
    // The handler fills the local task from the copy's description; invalid options refuse with
    // the copy and policy names.
    if (!work.handler.getCreateNewDDBRules(description, -1, taskPtr)) {
        work.log("Invalid options for new DDB creation for copy [%s] and storage policy [%s]",
                 work.copyName.c_str(), work.policyName.c_str());
        return work.refuse(0x23000C0A, work.copyName, work.policyName);
    }
    // The filled task is written back into the copy description, so later code reading work.copy
    // sees the same rules.
    work.copy.newDDBTask.set(task);
    // Both flag words must be cleared, because fillCopyArguments copied the dedupe flags into args
    // before calling here. For example, a threshold of 20 clears the bit and leaves
    // percentCorruptLimit untouched, while 5 sets it to 5.
    if (work.dedupeFlags & kResiliency) {
        const long long threshold = task.resiliencyThreshold.get();
        if (threshold >= 1 && threshold <= 15) {
            args.task.percentCorruptLimit = static_cast<int>(threshold);
        } else {
            work.dedupeFlags &= ~kResiliency;
            args.dedupeFlags &= ~kResiliency;
            work.log("Invalid value for threshold [%lu] for copy[%s]. Resetting resiliency flag.",
                     static_cast<unsigned long>(threshold), work.copyName.c_str());
        }
    }
    // Only a type 1 task fills the argument row. Only the listed fields are assigned, so the
    // percentCorruptLimit set above survives.
    if (task.type.get() == 1) {
        ArchTask_t& row = args.task;
        row.id = 0;
        row.type = 1;
        row.flags = static_cast<int>(task.flags.get());
        row.active = static_cast<int>(task.active.get());
        row.periodType = static_cast<int>(task.periodType.get());
        row.numPeriod = static_cast<int>(task.numPeriod.get());
        row.dayNumber = static_cast<int>(task.dayNumber.get());
        row.dataSizeGB = task.dataSizeGB.get();
        // Both event times start at the default DB_DATETIME and are replaced only for the
        // between-dates period type.
        row.lastEvent = DB_DATETIME();
        row.nextEvent = DB_DATETIME();
        if (task.periodType.get() == kTaskPeriodBetweenDates) {
            tagTIMESTAMP_STRUCT time{};
            ArchiveManagerKH::getTimeStamp(task.lastEvent.get(), time);
            row.lastEvent = time;
            ArchiveManagerKH::getTimeStamp(task.nextEvent.get(), time);
            row.nextEvent = time;
        }
    }
    return true;
}

// Steps 2 and 4 to 8: the copy's arguments.
bool fillCopyArguments(PolicyCreation& work) {
    // The order of assignments matters. The dedupe and copy flags are set before step 3 and step 4
    // adjust them. The spare group comes from the request here, but getDataPathInfo may overwrite
    // it in step 8.
    const App::StoragePolicyCopyInfo& copy = work.copy;
    CreateArchGroupCopyArgs_t& args = work.copyArgs;
    EvArchMgrXML& handler = work.handler;

    args.archGroupId = work.policyId;
    args.archGroupFlags = work.policyFlags;
    args.spareGroupId = copy.spareMediaGroup.get().spareMediaGroupId.get();
    // A snapshot-managed policy's primary copy always gets this fixed name, and refusals built
    // from copyArgs.name quote it.
    args.name = (work.policyFlags & kPolicySnapshotManaged) ? "Primary(Classic)" : work.copyName;
    args.description = copy.description.get();
    args.hwCompression = copy.hardwareCompression.get() != 0;
    const App::StoragePolicyCopyFlags& switches = copy.copyFlags.get();
    args.flags = work.copyFlags;
    // 0x200 is added unless either alternate switch is set to a value other than 2. For example,
    // offline unset with busy = 2 adds the flag, while busy = 1 does not.
    if (!(switches.alternateWhenOffline.isSet() && switches.alternateWhenOffline.get() != 2) &&
        !(switches.alternateWhenBusy.isSet() && switches.alternateWhenBusy.get() != 2))
        args.flags |= 0x200;
    // The same rule applies to adding data paths automatically: an unset switch or 2 adds 0x4000.
    if (!(switches.addDataPathsAutomatically.isSet() && switches.addDataPathsAutomatically.get() != 2))
        args.flags |= 0x4000;
    // The manager keeps a SILO copy's store on tape; the worker's own word stays as converted.
    args.dedupeFlags = work.dedupeFlags | ((work.dedupeFlags & kSiloCopy) ? 0x1000000 : 0);
    args.type = copy.copyType.get();
    args.encType = work.cipher;
    args.encKeyLen = work.keyLength;
    args.flag20000 = (work.copyFlags & 0x20000) ? 1 : 0;
    // The manager takes a deduplicating copy's type in this member.
    if (work.dedupeFlags & kDedupeOwnStore) args.blockCacheValidDays = static_cast<int>(copy.copyType.get());
    args.extendedFlags = work.extendedFlags;
    args.keyProviderName = copy.encryption.get().keyProviderName.get();
    args.transaction = handler.m_tran;
    // The encryption mode is chosen only when no software cipher is used. Hardware encryption of 1
    // or more gives 1; an explicit encrypt of 0 gives 2; otherwise the member keeps its prior
    // value.
    if (work.cipher == 0) {
        if (work.hardwareEncryption >= 1)
            args.encryptionMode = 1;
        else if (copy.encryption.get().encrypt.isSet() && copy.encryption.get().encrypt.get() == 0)
            args.encryptionMode = 2;
    }

    // 3. New deduplication store rules.
    if ((work.dedupeFlags & kDedupeOwnStore) && !(work.dedupeFlags & kDedupeGlobalPolicy) &&
        !takeNewStoreRules(work))
        return false;

    // 4. A copy of a global aux copy policy multiplexes as the server allows.
    if (work.extendedFlags & 0x1) {
        args.flags |= 0x2;
        int multiplex = kDefaultGlobalAuxCopyMultiplex;
        MMDebug debug;
        // Any nonzero return from the config lookup puts back the default of 25.
        if (MMConfigsDB(&debug).getConfigParamValue("MMCONFIG_MAX_MULTIPLEX_FACTOR_FOR_GACP", multiplex,
                                                    nullptr) != 0)
            multiplex = kDefaultGlobalAuxCopyMultiplex;
        args.maxMultiplex = multiplex;
    }

    // 5. The library's device.
    if (!(work.dedupeFlags & kDedupeOwnStore)) {
        // The device is looked up only for a copy without its own store. A failed lookup, or
        // device type 59, leaves extendedFlags unchanged.
        MMDebug debug;
        MMDevice_t device;
        if (MMDeviceDB(debug).getDeviceInfoFromLibraryId(work.libraryId, device, nullptr) == 0 &&
            device.deviceType != 59)
            args.extendedFlags |= 0x10;
    }

    // 6. Waits for alternate data paths.
    args.waitForIfBusy =
        copy.waitTimes.get().busyWait.isSet() ? seconds(copy.waitTimes.get().busyWait.get()) : 0;
    // Unset waits give 0; set waits are converted from time of day to seconds.
    args.waitForIfOffline =
        copy.waitTimes.get().offlineWait.isSet() ? seconds(copy.waitTimes.get().offlineWait.get()) : 0;

    // 7. The calendar the retention periods follow.
    if (copy.retentionRules.get().ruleStart.isSet()) {
        // The request's calendar takes precedence. Otherwise the handler writes its default
        // financial calendar straight into args.calendarId, and a -1 return refuses creation.
        args.calendarId = static_cast<int>(copy.retentionRules.get().ruleStart.get().calendarId.get());
    } else if (handler.getDefaultFinancialCalendarId(args.calendarId) == -1) {
        work.log("Failed to get default calendarId.");
        return work.refuseWithText(-1, "Failed to get default calendarId.");
    }

    // 8. Drive pool, media and spare group of the library the request names.
    const int requestedLibrary = static_cast<int>(copy.library.get().libraryId.get());
    // Without a library the data path lookup is skipped. Drive pool and compression keep the
    // values assigned above.
    if (requestedLibrary < 1) {
        args.mediaType = kUnlabelledMedia;
        args.recordingFormat = kUnlabelledMedia;
        return true;
    }
    // These locals are seeded from the request and from args and passed to getDataPathInfo. Only
    // after it succeeds do their values replace the arguments.
    int drivePool = static_cast<int>(copy.drivePool.get().drivePoolId.get());
    int mediaType = 0, recordingFormat = 0;
    int spareGroup = static_cast<int>(args.spareGroupId);
    int compression = static_cast<int>(copy.hardwareCompression.get());
    if (!handler.getDataPathInfo(requestedLibrary, static_cast<int>(copy.zorozUdede.get().clientId.get()),
                                 work.copyName, 0, drivePool, mediaType, recordingFormat, spareGroup,
                                 compression)) {
        work.log("Error: Failed to get datapath info");
        // This returns false without setting a refusal code here.
        return false;
    }
    args.drivePoolId = drivePool;
    args.mediaType = mediaType;
    args.recordingFormat = recordingFormat;
    args.spareGroupId = spareGroup;
    args.hwCompression = compression != 0;
    return true;
}

// What the manager's codes for a new copy mean, and which names the refusal's text takes.
enum class CopyRefusalText { kCode, kCopyAndPolicy, kCopyWithLimits };
// Maps a return code from the copy creation call to a refusal code and to the names its text
// takes.
struct CopyRefusal {
    int rc;
    long long code;
    CopyRefusalText text;
};
// refuseCopyCreation scans this table in order, and the first entry whose rc matches decides the
// refusal.
constexpr CopyRefusal kCopyRefusals[] = {
    {0x1000000A, 0x2300003D, CopyRefusalText::kCode},
    {190, 0x500000D2, CopyRefusalText::kCopyWithLimits},
    {189, 0x500000D4, CopyRefusalText::kCode},
    {187, 0x500000D3, CopyRefusalText::kCode},
    {74, 0x2300051F, CopyRefusalText::kCode},
    {83, 0x230004FF, CopyRefusalText::kCopyAndPolicy},
    {84, 0x23000500, CopyRefusalText::kCopyAndPolicy},
    {86, 0x2300051A, CopyRefusalText::kCode},
    {87, 0x2300051B, CopyRefusalText::kCode},
    {109, 0x23000771, CopyRefusalText::kCopyAndPolicy},
    {10, 0x23000151, CopyRefusalText::kCopyAndPolicy},
    {2, 0x4100002F, CopyRefusalText::kCode},
    {7, 0x230000C0, CopyRefusalText::kCopyAndPolicy},
};

}  // namespace

// A known code refuses through the table. An unknown code on a snapshot copy gets a generic
// refusal with both names. Any other unknown code builds an event message from the code, the
// create-policy operation, the names and the key provider, and returns false.
bool refuseCopyCreation(PolicyCreation& work, int rc, bool snapshotCopy) {
    const std::string& copyName = work.copyArgs.name;
    for (const CopyRefusal& known : kCopyRefusals) {
        if (known.rc != rc) continue;
        switch (known.text) {
            case CopyRefusalText::kCode:
                return work.refuse(known.code);
            case CopyRefusalText::kCopyAndPolicy:
                return work.refuse(known.code, copyName, work.policyName);
            case CopyRefusalText::kCopyWithLimits:
                return work.refuse(known.code, copyName, 14, 10);
        }
    }
    if (snapshotCopy) return work.refuse(0x23000150, copyName, work.policyName);
    SetEventMsgArgs reason;
    reason.setErrorCode(rc)
        .setOperation(XML_OP_CREATE_STORAGE_POLICY)
        .setSubOperation(XML_SUBOP_CREATE_COPY)
        .setStoragePolicyName(work.policyName.c_str())
        .setCopyName(copyName.c_str())
        .setKeyProviderName(work.copyArgs.keyProviderName.c_str());
    work.handler.setEvMessageAndCodeFromErrorCode(reason);
    return false;
}

bool createPrimaryCopy(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    // Hardware encryption must be read first, because fillCopyArguments chooses encryptionMode
    // from work.hardwareEncryption.
    if (!readHardwareEncryption(work) || !fillCopyArguments(work)) return false;

    // 9. The copy.
    if (const int rc =
            work.manager.createArchGroupCopy(&work.copyArgs, &work.copyResult, std::string(), false))
        return refuseCopyCreation(work, rc, false);
    // Every later step identifies the copy by this id.
    work.primaryCopyId = work.copyResult.copyId;

    // 10. Its creator's rights.
    if (work.security.setStoragePolicyCopyCreatorPermissions(static_cast<unsigned int>(handler.m_userId),
                                                             static_cast<int>(work.primaryCopyId), false,
                                                             handler.m_tran) != 0) {
        work.log(
            "Failed to set creator permissions for storage policy copy [ID - %lu, Name - %s] to the user "
            "[%lu].",
            static_cast<unsigned long>(work.primaryCopyId), work.copyArgs.name.c_str(),
            static_cast<unsigned long>(handler.m_userId));
        // A failure to grant the creator's rights refuses with the same generic code that an
        // unknown snapshot-copy failure uses.
        return work.refuse(0x23000150, work.copyArgs.name, work.policyName);
    }

    // 11. The policy's default copy.
    SetPrimaryCopyArgs_t& defaults = work.defaultCopyArgs;
    defaults.archGroupId = static_cast<unsigned long long>(work.policyId);
    // The current primary copy is passed as 0; the new copy becomes the policy's default.
    defaults.currentPrimaryCopyId = 0;
    defaults.copyId = static_cast<unsigned long long>(work.primaryCopyId);
    defaults.transaction = handler.m_tran;
    defaults.userId = static_cast<unsigned long long>(handler.m_userId);
    // Codes 11 and 151 share a refusal, 26 reports running jobs, 141 reports a migrated policy,
    // and any other nonzero code gets the generic default-copy refusal.
    switch (work.manager.setPrimaryCopy(&defaults, nullptr)) {
        case 0:
            break;
        case 11:
        case 151:
            work.log("Update Archive Group Copy failed");
            return work.refuse(0x230000C9, work.copyName);
        case 26:
            work.log("Update Archive Group Copy failed due to running jobs");
            return work.refuse(0x2300066B, work.copyName);
        case 141:
            work.log(
                "Update Archive Group Copy failed because copy promotion for migrated policy is not "
                "allowed.");
            return work.refuse(0x23000934);
        default:
            work.log("Update Archive Group default copy failed");
            return work.refuse(0x230000C7, work.copyName);
    }

    // 12. A SILO copy's backup set; a copy without its application would not restore.
    if (work.copyArgs.dedupeFlags & kSiloCopy) {
        // createSiloBackupSet fills appId, which is then recorded against the copy. A failure to
        // create the backup set returns false with no refusal set here.
        int appId = 0;
        if (!handler.createSiloBackupSet(static_cast<int>(work.policyId),
                                         static_cast<int>(work.primaryCopyId), appId))
            return false;
        if (!handler.updateSiloAppIdForCopy(static_cast<int>(work.primaryCopyId), appId, handler.m_tran)) {
            work.log("Failed to record the SILO application [%d] of copy [%d].", appId,
                     static_cast<int>(work.primaryCopyId));
            return work.refuse(0x23000150, work.copyArgs.name, work.policyName);
        }
    }

    // 13. Active.
    if (work.manager.setAGCopyActive(static_cast<int>(work.policyId), static_cast<int>(work.primaryCopyId),
                                     handler.m_tran) != 0) {
        // The log and refusal take their state from the request's isActive: 1 gives "active", and
        // any other value gives "inactive".
        const char* state = work.copy.isActive.get() == 1 ? "active" : "inactive";
        work.log("Set copy %lu %s failed,", static_cast<unsigned long>(work.primaryCopyId), state);
        return work.refuse(0x230000C3, static_cast<unsigned long>(work.primaryCopyId), state);
    }
    return true;
}

}  // namespace createpolicy
