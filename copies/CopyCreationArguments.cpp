// Copy creation, inside its transaction: the argument record of the core create call, from the request
// (transaction start and the plain fields), then the new-DDB task, calendar, multiplexing, selective copy
// and media refresh, then the data path, drive switching and the running-jobs default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Db/Cursor/archGroupInfo.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroup.h"
#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "copies/CopySettings.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "managers/MMDataPathDB.h"
#include "managers/MMLibraryDB.h"
#include "managers/MMMediaGroupDB.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "rules/FlagWords.h"

namespace copies {

namespace {

// Stands as both the media type and the recording format when the copy uses only a global
// deduplication policy, with neither the global aux-copy flag nor the global policy flag set.
constexpr int kGlobalDedupeMedia = 10001;
// Multiplexing factor used under kGacpMultiplexFlag when the request gives no factor and reading
// MMCONFIG_MAX_MULTIPLEX_FACTOR_FOR_GACP fails.
constexpr int kDefaultGacpMultiplex = 25;
// Multiplexing factor given when drive switching turns multiplexing on and it was not already on.
constexpr int kSwitchingMultiplex = 25;
// Unit type recorded for the verification period when the request gives only validPeriodAlone.
constexpr int kValidPeriodAloneUnit = 3;
// Inclusive upper bound of the resiliency threshold. Values from 1 to 15 are kept, and anything
// else clears the resiliency bit.
constexpr long long kMaxResiliencyThreshold = 15;

// A tri-state member counts as on when absent or 2.
bool triStateOn(const xj::Int64& field) { return !field.isSet() || field.get() == 2; }

// A 32-bit value of the request, widened with its sign.
long long signed32(std::int64_t value) { return static_cast<std::int32_t>(value); }

// A policy row that the creation needs cannot be read: error 0x230004D6, whose text names the policy by the
// name the request gives it (the only name there is).
void refuseUnreadablePolicy(EvArchMgrXML& handler, const std::string& policyName) {
    // The catalogue error must be set first, because the policy clause is appended to the text it
    // produces.
    setCatalogueError(handler, 0x230004D6);
    handler.m_errorText += " For storage policy [" + policyName + "]";
}

}  // namespace

// Fills m_args from the request and from the flag words worked out beforehand (m_policyFlags,
// m_copyFlags, m_extendedFlags, m_dedupeFlags, m_cipher). If the transaction cannot start, it
// returns false before any argument is written.
bool CopyCreation::startArguments() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    CreateArchGroupCopyArgs_t& args = m_args;

    h.m_event.Debug(kCreateCopyTag, "Start adding Storage Policy copy [%s] for storage policy [%s]",
                    m_copyName.c_str(), m_policyName.c_str());
    // The transaction must exist before args.transaction copies h.m_tran below.
    if (!h.startTransaction()) return false;

    args.archGroupId = m_policyId;
    // The block size is checked only when the request gives one; otherwise args.sidbBlockSizeKB is
    // left as it was.
    if (copy.dedupeBlockSizeKB.isSet()) {
        const long long blockSize = copy.dedupeBlockSizeKB.get();
        if (!h.isValidBlockSize(static_cast<int>(blockSize))) {
            h.m_event.Error(kCreateCopyTag, "Invalid sidbBlockSizeKB [%lu] passed",
                            static_cast<unsigned long>(blockSize));
            // The error carries the rejected size.
            setCatalogueError(h, 0x23000C12, blockSize);
            return false;
        }
        args.sidbBlockSizeKB = blockSize;
    }
    args.archGroupFlags = m_policyFlags;
    args.transaction = h.m_tran;
    args.name = m_copyName;
    // This is only the requested spare group; on the library path prepareDataPath replaces it with
    // what getDataPathInfo returns.
    args.spareGroupId = copy.spareMediaGroup.get().spareMediaGroupId.get();
    args.type = static_cast<std::uint32_t>(copy.copyType.get());
    // applyCopyRules turns an absent or 0 start time into -1 and an absent or 0 end time into
    // 0x7FFFFFFF, so once it has run an unset start arrives here as -1.
    args.startTime = signed32(copy.startTime.get().time.get());
    args.endTime = signed32(copy.endTime.get().time.get());
    args.flags = m_copyFlags;

    const App::StoragePolicyCopyFlags& copyFlags = copy.copyFlags.get();
    // Alternate data paths need both switches on. For example, offline absent with busy 1 leaves
    // the flag clear.
    if (triStateOn(copyFlags.alternateWhenOffline) && triStateOn(copyFlags.alternateWhenBusy))
        args.flags |= kAlternateDataPathsFlag;
    if (triStateOn(copyFlags.addDataPathsAutomatically)) args.flags |= kAddDataPathsAutomaticallyFlag;
    // This copy is cleared of the resiliency bit again in prepareTaskAndSettings when the
    // threshold is out of range.
    args.dedupeFlags = m_dedupeFlags;

    const App::DataVerificationSettings& verification = copy.dataVerification.get();
    args.archCheckStartTime = signed32(verification.startTime.get().time.get());
    args.archCheckValidPeriod = 0;
    args.archCheckValidPeriodType = 0;
    // validPeriod wins over validPeriodAlone, and the request's validPeriodType comes with it.
    // With neither set, both stay 0.
    if (verification.validPeriod.isSet()) {
        args.archCheckValidPeriod = static_cast<int>(verification.validPeriod.get());
        args.archCheckValidPeriodType = static_cast<int>(verification.validPeriodType.get());
    } else if (verification.validPeriodAlone.isSet()) {
        args.archCheckValidPeriod = static_cast<int>(verification.validPeriodAlone.get());
        args.archCheckValidPeriodType = kValidPeriodAloneUnit;
    }

    args.delayedDays = copy.delayDays.get();
    args.maxStreamNum = copy.maxStreams.get();
    args.sourceCopyId = signed32(copy.sourceCopy.get().copyId.get());
    // Only exactly 1 counts as on here, so 2 gives 0 (unlike the tri-state switches above).
    args.isActive = copy.isActive.get() == 1 ? 1 : 0;
    args.isSnapCopy = copy.isSnapCopy.get() == 1 ? 1 : 0;
    args.isMirrorCopy = copy.isMirrorCopy.get() == 1 ? 1 : 0;
    args.NWWriteSpeed = static_cast<int>(copy.networkWriteSpeed.get());
    args.blockCacheValidDays = static_cast<int>(copy.blockCacheValidDays.get());
    args.maxCacheDBSizeMB = static_cast<int>(copy.maxCacheDBSizeMB.get());
    args.extendedFlags = m_extendedFlags;
    args.description = copy.description.get();

    args.encType = m_cipher;
    // The encryption mode is chosen only when no cipher was taken. A positive hardware encryption
    // setting from applyCopyRules gives 1, otherwise an explicit encrypt of 0 gives 2, otherwise
    // encryptionMode is left untouched.
    if (m_cipher == 0) {
        const xj::Int64& encrypt = copy.encryption.get().encrypt;
        if (m_hardwareEncryption > 0)
            args.encryptionMode = 1;
        else if (encrypt.isSet() && encrypt.get() == 0)
            args.encryptionMode = 2;
    }
    // checkRequest sets m_keyLength only together with m_cipher.
    args.encKeyLen = m_keyLength;
    // Mirrors bit 0x20000 of the copy flag word as 0 or 1.
    args.flag20000 = (m_copyFlags & kFlag20000) ? 1 : 0;
    return true;
}

// Works after startArguments, since it reads args.sourceCopyId and args.startTime and may change
// args.flags and args.dedupeFlags. It stores the new-DDB rules into the request, derives the
// seal-store task, then the SILO application, resiliency, calendar, multiplexing, selective-copy
// and media-refresh arguments.
bool CopyCreation::prepareTaskAndSettings() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    CreateArchGroupCopyArgs_t& args = m_args;

    App::ArchiveTask rules;
    App::ArchiveTask* rulesPtr = &rules;
    // A refusal from getCreateNewDDBRules ends creation with an error naming both the copy and the
    // policy.
    if (!h.getCreateNewDDBRules(m_copy, 0, rulesPtr)) {
        h.m_event.Error(kCreateCopyTag,
                        "Invalid options for new DDB creation for copy [%s] and storage policy [%s]",
                        m_copyName.c_str(), m_policyName.c_str());
        setCatalogueError(h, 0x23000C0A, m_copyName, m_policyName);
        return false;
    }
    // The rules are stored in the request and then edited in place, so the type set below stays in
    // the request's newDDBTask.
    copy.newDDBTask.set(rules);
    App::ArchiveTask& task = copy.newDDBTask.edit();

    const bool deduplicates = m_dedupeFlags & kDedupeFlag;
    // Only deduplicating copies whose task has no type get one. It is 1 when availabilityOption2
    // is one and the task is active, when nextEvent or numPeriod is given and not -1, or when
    // dataSizeGB is positive. For example, nextEvent -1, numPeriod absent and dataSizeGB 100 give
    // 1.
    if (deduplicates && !task.type.isSet()) {
        auto givenAndNot = [](const xj::Int64& field, long long unset) {
            return field.isSet() && field.get() != unset;
        };
        bool on = false;
        if (rules::isOne(copy.dedupeFlags.get().availabilityOption2) && task.active.get() != 0)
            on = true;
        else if (givenAndNot(task.nextEvent, -1) || givenAndNot(task.numPeriod, -1))
            on = true;
        else if (task.dataSizeGB.isSet() && task.dataSizeGB.get() > 0)
            on = true;
        task.type.set(on ? 1 : 0);
    }
    // The seal-store task goes into args.task only when the type, whether given or derived, is 1.
    if (deduplicates && task.type.get() == 1) fillSealStoreTask(task, args.task);

    // SILO copies take their application id from the source copy's row.
    if (m_extendedFlags & kSiloExtendedFlag) {
        ArchGroupCopy_t source;
        if (const int rc = m_misc.getSPCopyInfo(static_cast<int>(args.sourceCopyId), source, nullptr);
            rc != 0) {
            h.m_event.Error(kCreateCopyTag, "Unable to get storage policy copy[%lu] info due to error[%d]",
                            static_cast<unsigned long>(args.sourceCopyId), rc);
            setCatalogueError(h, 0x23000150, m_copyName, m_policyName);
            return false;
        }
        args.siloAppId = source.siloAppId;
    }

    if (deduplicates && (m_dedupeFlags & kResiliencyFlag)) {
        const long long threshold = task.resiliencyThreshold.get();
        // For example, a threshold of 5 becomes percentCorruptLimit 5. A threshold of 0 or 20
        // clears the resiliency bit in both the member and the argument words, and creation goes
        // on.
        if (threshold >= 1 && threshold <= kMaxResiliencyThreshold) {
            args.task.percentCorruptLimit = static_cast<int>(threshold);
        } else {
            m_dedupeFlags &= ~kResiliencyFlag;
            args.dedupeFlags &= ~static_cast<long long>(kResiliencyFlag);
            h.m_event.Error(kCreateCopyTag,
                            "Invalid value for threshold [%lu] for copy[%s]. Resetting resiliency flag.",
                            static_cast<unsigned long>(threshold), m_copyName.c_str());
        }
    }

    // Only the data-path lookup may turn hardware compression on.
    copy.hardwareCompression.set(0);

    // An explicit rule start supplies the calendar. Otherwise the default financial calendar is
    // used, and only a -1 from that lookup stops creation.
    if (copy.retentionRules.get().ruleStart.isSet()) {
        args.calendarId = static_cast<int>(copy.retentionRules.get().ruleStart.get().calendarId.get());
    } else if (h.getDefaultFinancialCalendarId(args.calendarId) == -1) {
        h.m_event.Error(kCreateCopyTag, "Failed to get default calendarId.");
        h.m_errorCode = -1;
        h.m_errorText = "Failed to get default calendarId.";
        return false;
    }

    // An explicit factor is copied without setting kMultiplexingFlag. Under kGacpMultiplexFlag the
    // flag is set and the factor comes from configuration, falling back to 25. With neither,
    // maxMultiplex is left as it was.
    if (copy.mediaSettings.get().multiplexingFactor.isSet()) {
        args.maxMultiplex = static_cast<int>(copy.mediaSettings.get().multiplexingFactor.get());
    } else if (m_extendedFlags & kGacpMultiplexFlag) {
        args.flags |= kMultiplexingFlag;
        int factor = kDefaultGacpMultiplex;
        if (m_configs.getConfigParamValue("MMCONFIG_MAX_MULTIPLEX_FACTOR_FOR_GACP", factor, nullptr) != 0)
            factor = kDefaultGacpMultiplex;
        args.maxMultiplex = factor;
    }

    if (copy.copyType.get() == kSelectiveCopy) {
        // After applyCopyRules' defaulting, an unset "on and after" date is -1 and is refused
        // here.
        if (args.startTime < 0) {
            h.m_event.Error(kCreateCopyTag,
                            "\"Backup on and After\" date must be specified for selective copies");
            setCatalogueError(h, 0x23000EEC);
            return false;
        }
        const std::string& sentName = copy.copy.get().storagePolicyName.get();
        ArchGroup policy(nullptr);
        policy.setWhere("id = %d", m_policyId);
        // The policy row must be readable. The error names the policy by the name sent in the
        // request.
        if (getOneRow(&policy, false, -1, 0) != 0) {
            h.m_event.Error(kCreateCopyTag, "Error retrieving archGroup [%d : %s]", m_policyId,
                            sentName.c_str());
            refuseUnreadablePolicy(h, sentName);
            return false;
        }
        App::SparseCopyHeader header;
        App::SparseCopyHeader* headerPtr = &header;
        TwEntities::StoragePolicyCopyEntity* entity = &copy.copy.edit();
        // Without rules in the request, an empty local object is passed, and hasRules tells
        // getSelectiveCopyRules so. The returned header replaces the request's header only when
        // the call succeeds.
        const bool hasRules = copy.selectiveCopyRules.isSet();
        App::SelectiveCopyRules noRules;
        App::SelectiveCopyRules* selectiveRules = hasRules ? &copy.selectiveCopyRules.edit() : &noRules;
        if (h.getSelectiveCopyRules(entity, selectiveRules, headerPtr, hasRules))
            copy.selectiveCopyHeader.set(header);
        const App::SparseCopyHeader& selected = copy.selectiveCopyHeader.get();
        // The day number may be a time of day worked out from the request's hour and minute.
        BoundedNumbers numbers;
        // The three values go through one BoundedNumbers and are checked together once all have
        // been read.
        args.selectionType = numbers.read(selected.selectionType, "selectiveCopyHeader/selectionType");
        args.numPeriod = numbers.read(selected.numPeriod, "selectiveCopyHeader/numPeriod");
        args.dayNumber = numbers.read(selected.dayNumber, "selectiveCopyHeader/dayNumber");
        if (!numbers.ok()) return numbers.refuse(h, kCreateCopyTag);
    }

    // Runs only when the copy flag word asks for media refresh; edit() gives a refresh rule to
    // fill even if the request had none.
    if (args.flags & kMediaRefreshFlag) {
        App::MediaRefreshRule& refresh = copy.mediaSettings.edit().mediaRefresh.edit();
        App::MediaRefreshFlags* refreshSwitches = requestframe::presentOrNull(refresh.flags);
        const std::optional<int> refreshFlags = h.getMediaRefreshFlags(refreshSwitches, 0);
        // An empty result ends creation without an error being set here.
        if (!refreshFlags) return false;
        args.mediaRefreshFlags = *refreshFlags;
        // Each part fits 32 bits (the request frame checked); the days they make must too.
        BoundedNumbers numbers;
        auto daysOf = [&numbers](const App::MonthsAndDays& span, const char* name) {
            // Months count as kDaysPerMonth days each, so 2 months and 5 days give 2 ×
            // kDaysPerMonth + 5. The total must still fit the bound that numbers checks.
            return numbers.value(span.months.get() * kDaysPerMonth + span.days.get(), name);
        };
        args.mediaRefreshDaysAfterWritten = daysOf(refresh.afterWritten.get(), "mediaRefresh/afterWritten");
        args.mediaRefreshDaysBeforeAged = daysOf(refresh.beforeAged.get(), "mediaRefresh/beforeAged");
        args.mediaRefreshPercentage = numbers.read(refresh.percentage, "mediaRefresh/percentage");
        if (!numbers.ok()) return numbers.refuse(h, kCreateCopyTag);
    }
    return true;
}

// The media type and format come from one of three paths. Deduplication only through a global
// policy gives fixed values. A global aux-copy or global storage policy takes the first media
// group of that policy's default copy. Otherwise a positive library id is required and
// getDataPathInfo supplies the drive pool, media, spare group and compression. Drive switching and
// the running-jobs default follow.
bool CopyCreation::prepareDataPath() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    CreateArchGroupCopyArgs_t& args = m_args;
    const int libraryId = static_cast<int>(copy.library.get().libraryId.get());
    const int drivePoolId = static_cast<int>(copy.drivePool.get().drivePoolId.get());
    const bool usesAuxCopyPolicy = m_extendedFlags & kGlobalAuxCopyPolicyFlag;
    const bool usesGlobalPolicy = m_extendedFlags & kGlobalStoragePolicyFlag;
    const bool usesGlobalDedupe = m_dedupeFlags & kGlobalDedupePolicyFlag;

    if (usesGlobalDedupe || usesAuxCopyPolicy || usesGlobalPolicy) {
        if (!usesAuxCopyPolicy && !usesGlobalPolicy) {
            args.mediaType = kGlobalDedupeMedia;
            args.recordingFormat = kGlobalDedupeMedia;
        } else {
            const TwEntities::StoragePolicyEntity& global =
                usesAuxCopyPolicy ? copy.globalAuxCopyPolicy.get() : copy.globalPolicy.get();
            const int globalId = static_cast<int>(global.storagePolicyId.get());
            ArchGroup policy(nullptr);
            policy.setWhere("id = %d", globalId);
            if (const int rc = getOneRow(&policy, false, -1, 0); rc != 0) {
                h.m_event.Error(kCreateCopyTag, "Error retrieving archGroup [%d] Err[ %d, %s]", globalId, rc,
                                policy.getErrorStr(rc));
                refuseUnreadablePolicy(h, global.storagePolicyName.get());
                return false;
            }
            const ArchGroup_t& row = *policy.getDataPtr();
            // An aux-copy copy follows the global policy's default copy and stream count, and
            // turns drive switching on. That later keeps it out of the drive-switching block
            // below.
            if (usesAuxCopyPolicy) {
                args.globalPolicyDefaultCopyId = row.defaultCopy;
                args.maxStreamNum = row.maxStreams;
                args.flags |= kDriveSwitchingFlag;
            }
            MMMediaGroupDB mediaGroups(m_mmLog);
            std::vector<MMMediaGroup_t> groups;
            int count = 0;
            // On failure the localized message is logged first, then the media-group error code
            // and text are copied into the handler. The list is released on both paths.
            if (mediaGroups.getListByCopyId(row.defaultCopy, groups, count, nullptr) != 0) {
                char text[1024] = "";
                EvGetLocText(0x4100002D, text, sizeof text, 0);
                h.m_event.Error(kCreateCopyTag, "%s", text);
                mediaGroups.getLastError(text, sizeof text);
                h.m_errorCode = mediaGroups.getErrorCode();
                h.m_errorText = text;
                h.m_event.Error(kCreateCopyTag, "%s", text);
                MMMediaGroupDB::DeleteList(groups);
                return false;
            }
            // Only the first group counts. With none, mediaType and recordingFormat keep their
            // earlier values.
            if (count > 0) {
                args.mediaType = groups.front().mediaTypeId;
                args.recordingFormat = groups.front().recordingFormatId;
            }
            MMMediaGroupDB::DeleteList(groups);
        }
    } else if (libraryId <= 0) {
        char text[1024] = "";
        EvGetLocText(0x41000029, text, sizeof text, 0);
        h.m_event.Error(kCreateCopyTag, "%s", text);
        h.m_errorCode = 0x41000029;
        h.m_errorText = text;
        return false;
    } else {
        // getDataPathInfo reads and writes these locals. They start from the request's pool, the
        // requested spare group and a compression of 0 (prepareTaskAndSettings reset it), and its
        // results replace the arguments.
        int pool = drivePoolId;
        int mediaType = 0;
        int recordingFormat = 0;
        int spareGroup = static_cast<int>(args.spareGroupId);
        int compression = static_cast<int>(copy.hardwareCompression.get());
        if (!h.getDataPathInfo(libraryId, static_cast<int>(copy.zorozUdede.get().clientId.get()), m_copyName,
                               0, pool, mediaType, recordingFormat, spareGroup, compression))
            return false;
        args.drivePoolId = pool;
        args.mediaType = mediaType;
        args.recordingFormat = recordingFormat;
        args.spareGroupId = spareGroup;
        // Any nonzero compression counts as on.
        args.hwCompression = compression != 0;
    }

    args.reserved1 = 0;
    args.waitForIfOffline = 0;
    args.waitForIfBusy = 0;
    args.keyProviderName = copy.encryption.get().keyProviderName.get();

    const App::DedupeFlags& dedupe = copy.dedupeFlags.get();
    // Space optimization is taken only when the request asks for it and either the deduplication
    // store or the global deduplication policy is one.
    if (copy.extendedFlags.get().spaceOptimized.get() != 0 &&
        (rules::isOne(dedupe.storeEnabled) || rules::isOne(dedupe.useGlobalDedupePolicy)))
        args.extendedFlags |= kSpaceOptimizedFlag;

    const xj::Int64& combineStreams = copy.copyFlags.get().combineStreams;
    // Drive switching is considered only for a non-snap copy with positive library and pool ids, a
    // library that is not disk (m_libraryType from applyCopyRules), no global policy and switching
    // not already on.
    if (triStateOn(combineStreams) && drivePoolId > 0 && libraryId > 0 && args.isSnapCopy == 0 &&
        !(args.flags & kDriveSwitchingFlag) && m_libraryType != kDiskLibrary && !usesGlobalDedupe &&
        !usesAuxCopyPolicy && !usesGlobalPolicy) {
        TWMMdrivePoolInfo pool(drivePoolId, 1);
        int maxDrives = 0;
        if (pool.getMaxDrivesToSwitch(maxDrives) != 0) {
            h.m_event.Error(kCreateCopyTag, "Failed to get max drives to switch for drive pool [%d]",
                            drivePoolId);
            setCatalogueError(h, 0x23000AB1);
            return false;
        }
        // A maximum of 0 leaves everything as it is. For example, 4 gives 4 streams and drive
        // switching; if multiplexing was off, it is turned on with factor 25, replacing any
        // explicit factor copied earlier.
        if (maxDrives > 0) {
            args.maxStreamNum = maxDrives;
            args.flags |= kDriveSwitchingFlag;
            if (!(args.flags & kMultiplexingFlag)) {
                args.flags |= kMultiplexingFlag;
                args.maxMultiplex = kSwitchingMultiplex;
            }
        }
    }

    // Copies whose source writes to disk pick their data from running backup jobs unless told otherwise.
    if (triStateOn(copy.extendedFlags.get().pickFromRunningJobs) && args.isSnapCopy == 0 &&
        !(args.flags & kPickFromRunningJobsFlag) && args.type != kSelectiveCopy && !m_siloCopy) {
        // Without a source copy, the policy's default copy stands in as the source whose data path
        // is inspected.
        long long candidate = args.sourceCopyId;
        if (args.archGroupId != 0 && candidate == 0) {
            ArchGroupInfo info(h.m_tran);
            info.setValues(m_policyId);
            if (getOneRow(&info, false, -1, 0) == 0) candidate = info.getDataPtr()->defaultCopyId;
        }
        if (candidate > 0) {
            MMDataPathDB dataPaths(m_mmLog);
            MMDataPath_t path;
            // Failures here are only logged, and creation continues without the flag.
            if (dataPaths.getDefaultCandidate(static_cast<int>(candidate), path, nullptr) != 0) {
                char text[1024] = "";
                dataPaths.getLastError(text, sizeof text);
                h.m_event.Error(
                    kCreateCopyTag,
                    "While setting default option[Pick data from running backup jobs],failed to get "
                    "default Data Path for copy[%d]. Error [%s]",
                    static_cast<int>(candidate), text);
            } else {
                MMLibraryDB libraries(m_mmLog);
                MMLibrary_t library;
                if (libraries.getInfoByDrvPoolId(path.DrivePoolId, library, nullptr) != 0)
                    h.m_event.Error(
                        kCreateCopyTag,
                        "While setting default option[Pick data from running backup jobs],failed to "
                        "get library Info for drivepool id[%d]  due to error[%d] dberr[%d]",
                        path.DrivePoolId, libraries.getErrorCode(), libraries.getDBError());
                else if (library.LibraryTypeId == kDiskLibrary)
                    args.extendedFlags |= kRunningJobsSourceFlag;
            }
        }
    }
    // The data path failures above return false; the running-jobs lookups never do.
    return true;
}

}  // namespace copies
