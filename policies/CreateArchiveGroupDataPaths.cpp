// Fourth phase of storage policy creation, the last inside the transaction: the primary copy's data paths
// and failover candidate, the incremental policy's fit, the snapshot primary copy of a snapshot-managed
// policy, and the copy's region map.
#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"
#include "host/security/EvSecurityCheck.h"
#include "managers/AMAgingRule.h"
#include "policies/CreateArchiveGroup.h"
#include "rules/DataPathParts.h"

namespace createpolicy {

namespace {

// The right asked of the user on the new primary copy before its ZorozUdede is accepted.
constexpr int kEditCopyRight = 226;
constexpr int kRetentionRetainByJobs = 0x80;
constexpr int kRetentionNotOnCloud = 0x8;
// Set as the handler's error code while the phase still succeeds, so the answer carries it as a
// warning.
constexpr long long kIncrementalRemovedWarning = 0x230002A1;
constexpr long long kNoDataPath = 0x2300068E;

// Serves both failover candidate calls: the failover manager's last error, read into a 1025-byte
// buffer, becomes the response text under 0x230006EB.
bool refuseFailover(PolicyCreation& work) {
    work.log("add copy failover failed");
    char text[1025] = "";
    work.failover.getLastError(text, sizeof text);
    return work.refuseWithText(0x230006EB, text);
}

// Step 2: with the ZorozUdede check on, the user must be able to edit the new copy or manage its ZorozUdede.
bool mayUseCopyZorozUdede(PolicyCreation& work, EvSecurityCheck& rights) {
    EvArchMgrXML& handler = work.handler;
    // With the ZorozUdede check off, every user passes.
    if (!handler.doMACheck()) return true;
    const auto user = static_cast<unsigned int>(handler.m_userId);
    const long long zorozUdede = work.copy.zorozUdede.get().clientId.get();
    bool allowed = false;
    // allowed starts false, so only a positive answer here grants the edit right; otherwise the
    // user's right to manage the ZorozUdede in the handler's zone decides.
    work.security.hasPermissionForUserOnEntity(allowed, kEditCopyRight, user,
                                               TwEntities::kStoragePolicyCopyEntity, work.primaryCopyId);
    if (allowed || rights.canManageZorozUdede(user, static_cast<unsigned long long>(handler.m_zoneraId),
                                              static_cast<unsigned long long>(zorozUdede)))
        return true;
    // The security object's message goes both into the log and, with the ZorozUdede name read in
    // prepareCreation, into the refusal's arguments.
    const std::string reason = work.security.getUTF8ErrorMessage();
    work.log("Failed to add datapath for storage policy [%d] copy [%d] using media agent [%d]: %s",
             static_cast<int>(work.policyId), static_cast<int>(work.primaryCopyId),
             static_cast<int>(zorozUdede), reason.c_str());
    return work.refuse(0x2300065B, work.zorozUdedeName, reason);
}

// Step 5: an incremental policy whose data paths do not suit the new copy is taken away again; the request
// then succeeds with a warning.
bool checkIncrementalPolicy(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    const long long incremental = work.policyArgs.incrementalPolicyId;
    // fillPolicyArguments clamps a missing or negative incremental id to 0, so 0 means the policy
    // has none.
    if (incremental == 0) return true;
    ArchIsIncrPolicyCompatible cursor(handler.m_tran);
    cursor.setValues(static_cast<int>(work.policyId), static_cast<int>(incremental));
    bool compatible = false;
    // A failed cursor read leaves compatible false, so the incremental policy is removed as if it
    // did not fit.
    if (getOneRow(&cursor, false, -1, 0) == 0)
        compatible = cursor.getDataPtr()->bCompatibility != 0;
    else
        work.log("Failed to get result from ArchIsIncrPolicyCompatible cursor");
    if (compatible) return true;

    // The policy keeps the streams, block size and links it was just created with.
    UpdateArchGroupArgs_t args;
    // The row is rewritten with the values createArchGroup stored, changing only
    // incrementalPolicyId to 0.
    args.archGroupId = static_cast<unsigned long long>(work.policyId);
    args.name = work.policyName;
    args.maxStreams = static_cast<unsigned long long>(work.policyArgs.streamCount);
    args.incrementalPolicyId = 0;
    args.flags = static_cast<unsigned long long>(work.policyArgs.flags);
    args.blockSizeKB = static_cast<unsigned long long>(work.policyArgs.blockSizeKB);
    args.auxCopyAlertGB = work.policyArgs.auxCopyAlertGB;
    args.auxCopyAlertDays = work.policyArgs.auxCopyAlertDays;
    args.timeZoneType = static_cast<unsigned long long>(work.policyArgs.timeZoneType);
    args.timeZone = work.policyArgs.timeZone;
    args.logPolicyId = static_cast<unsigned long long>(work.policyArgs.logPolicyId);
    args.transaction = handler.m_tran;
    UpdateArchGroupRet_t result;
    // The manager's nonzero code itself becomes the error code, with the fixed text below.
    if (const int rc = work.manager.updateArchGroup(&args, &result)) {
        constexpr const char* kLine =
            "Failure setting incremental storage policy to 0 because the policies are not compatible.";
        work.log("%s", kLine);
        return work.refuseWithText(rc, kLine);
    }
    work.log("Incremental policy is not compatible with the datapaths of the newly added copy.");
    // refuse's false is discarded: the error code and warning type are set, but true lets the
    // remaining phases and the commit run.
    handler.m_errorType = EvArchMgrXML::kWarningOnly;
    work.refuse(kIncrementalRemovedWarning);
    return true;
}

// Step 6: the snapshot primary copy of a snapshot-managed policy, on the snapshot library when the request
// names one, else on the primary copy's drive pool and media.
bool createSnapshotCopy(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    const App::StoragePolicyCopyInfo& copy = work.copy;
    CreateArchGroupCopyArgs_t& args = work.copyArgs;
    // copyArgs still holds the primary copy's arguments; only the fields set here change, so
    // without a snapshot library the drive pool, media type, recording format and spare group stay
    // the primary copy's.
    args.name = work.copyName;
    args.description.clear();
    args.type = 1;
    args.isSnapCopy = 1;
    args.flags = 0;
    args.dedupeFlags = 0;
    // The failover candidate defaults to the primary copy's ZorozUdede and spare media group; a
    // snapshot library replaces both below.
    long long candidateZorozUdede = copy.zorozUdede.get().clientId.get();
    long long candidateSpareGroup = copy.spareMediaGroup.get().spareMediaGroupId.get();

    if (copy.snapLibrary.get().libraryId.get() > 0) {
        work.snapLibraryId = static_cast<int>(copy.snapLibrary.get().libraryId.get());
        int drivePool = static_cast<int>(copy.snapDrivePool.get().drivePoolId.get());
        int spareGroup = static_cast<int>(copy.snapSpareMediaGroup.get().spareMediaGroupId.get());
        int mediaType = 0, recordingFormat = 0, compression = 0;
        // getDataPathInfo completes the drive pool, media type, recording format, spare group and
        // compression through its reference arguments; a false answer ends the phase.
        if (!handler.getDataPathInfo(
                work.snapLibraryId, static_cast<int>(copy.snapZorozUdede.get().clientId.get()), work.copyName,
                0, drivePool, mediaType, recordingFormat, spareGroup, compression))
            return false;
        args.drivePoolId = drivePool;
        args.mediaType = mediaType;
        args.recordingFormat = recordingFormat;
        args.spareGroupId = spareGroup;
        candidateZorozUdede = copy.snapZorozUdede.get().clientId.get();
        candidateSpareGroup = spareGroup;
    }

    // A nonzero code is refused as a snapshot copy's, so a code the manager's table does not list
    // gives 0x23000150.
    if (const int rc = work.manager.createArchGroupCopy(&args, &work.copyResult, std::string(), false))
        return refuseCopyCreation(work, rc, true);
    // copyResult now describes the snapshot copy, which the region map in step 7 relies on.
    work.snapCopyId = work.copyResult.copyId;

    // The primary copy's default-copy arguments are reused, with only the copy id changed.
    SetPrimaryCopyArgs_t defaults = work.defaultCopyArgs;
    defaults.copyId = static_cast<unsigned long long>(work.snapCopyId);
    if (work.manager.setPrimarySnapCopy(&defaults, nullptr) != 0) {
        work.log("Can not set default snap copy.");
        return work.refuse(0x230000C7, work.copyName);
    }

    // The snapshots keep the requested retention; a request without one gets the primary copy's defaults.
    const App::RetentionRules& rules = copy.retentionRules.get();
    AMAgingRule rule(static_cast<unsigned long long>(work.snapCopyId), handler.m_tran);
    // A request without values gets 2 cycles, 15 days and archiver retention -1.
    rule.setCycles(rules.retentionCycles.isSet() ? rules.retentionCycles.get() : 2);
    rule.setDays(rules.retentionDays.isSet() ? rules.retentionDays.get() : 15);
    rule.setArchiverRetDays(rules.archiverRetentionDays.isSet() ? rules.archiverRetentionDays.get() : -1);
    // Only a retain-by-jobs rule keeps its flags, minus the not-on-cloud bit: 0x88 becomes 0x80,
    // while 0x08 alone becomes 0.
    const bool byJobs = work.retentionFlags & kRetentionRetainByJobs;
    rule.setFlags(byJobs ? (work.retentionFlags & ~kRetentionNotOnCloud) : 0);
    rule.setWeekStart(5);
    rule.setMonthStart(1);
    rule.setYearStart(0);
    rule.setMinutesSinceDayStarts(0);
    if (byJobs) rule.setJobs(rules.retentionJobs.get());
    if (rule.createAgingRule() != 0) {
        handler.m_event.Debug(kWorkerTag, "Can not Create Aging Rule, Archive Group Copy [%d]",
                              static_cast<int>(work.snapCopyId));
        return work.refuse(0x230000C4, static_cast<int>(work.snapCopyId));
    }

    // A snapshot copy set up by a global policy takes that policy's data paths.
    if ((work.dedupeFlags & kDedupeGlobalPolicy) ||
        (work.extendedFlags & (kExtendedGlobalAuxCopy | kExtendedGlobalPolicy)))
        return true;
    // args.drivePoolId is the snapshot library's drive pool, or the primary copy's left in
    // copyArgs.
    if (work.failover.addCFCandidate(static_cast<int>(work.snapCopyId), static_cast<int>(args.drivePoolId),
                                     static_cast<int>(candidateZorozUdede), 1,
                                     static_cast<int>(candidateSpareGroup),
                                     copy.hardwareCompression.get() != 0, handler.m_tran) != 0)
        return refuseFailover(work);
    return true;
}

}  // namespace

bool addDataPathsAndSnapshotCopy(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    App::StoragePolicyCopyInfo& copy = work.copy;
    EvSecurityCheck rights(handler.m_localeId);

    // 1. to 5. Only a copy on a library the request names has data paths to add.
    if (copy.library.get().libraryId.get() > 0) {
        if (!mayUseCopyZorozUdede(work, rights)) return false;

        int candidateId = 0;
        if (work.failover.addCFCandidate(static_cast<int>(work.primaryCopyId),
                                         static_cast<int>(work.copyArgs.drivePoolId),
                                         static_cast<int>(copy.zorozUdede.get().clientId.get()), 1,
                                         static_cast<int>(copy.spareMediaGroup.get().spareMediaGroupId.get()),
                                         copy.hardwareCompression.get() != 0, candidateId,
                                         work.hardwareEncryption, handler.m_tran) != 0)
            return refuseFailover(work);

        // An IBM VTL policy whose request names no data paths first has them filled into
        // copy.dataPaths, which the next call then applies.
        if ((work.policyArgs.flags & kPolicyIbmVtl) && !copy.dataPaths.isSet() &&
            !handler.addMagDataPathForIBM(static_cast<int>(work.primaryCopyId),
                                          static_cast<int>(copy.zorozUdede.get().clientId.get()),
                                          copy.dataPaths))
            return false;
        if (!handler.addOrModifyDataPaths(static_cast<int>(work.policyId),
                                          static_cast<int>(work.primaryCopyId), copy.dataPaths, false, false,
                                          0))
            return false;
        // Checked after the changes, since the request's data path changes may remove paths as
        // well as add them.
        if (!rules::copyHasDataPath(static_cast<int>(work.primaryCopyId), handler.m_tran)) {
            work.log("The data path changes of the request leave copy [%s] without a data path.",
                     work.copyName.c_str());
            return work.refuse(kNoDataPath);
        }
        // Runs last in this block because compatibility depends on the data paths just added to
        // the new copy.
        if (!checkIncrementalPolicy(work)) return false;
    }

    // 6. The snapshot primary copy.
    if ((work.policyFlags & kPolicySnapshotManaged) && !createSnapshotCopy(work)) return false;

    // 7. The region map goes with the last copy made.
    if (copy.regionMap.isSet()) {
        App::StoragePolicyCopyInfo* description = &copy;
        // copyResult holds the last copy made: the snapshot copy when step 6 created one.
        if (!handler.setCopyAppRegionMap(static_cast<int>(work.copyResult.copyId), description)) {
            work.log("Error: Failed to set copy app region map for AG [%lu] AGC [%lu]",
                     static_cast<unsigned long>(work.policyId),
                     static_cast<unsigned long>(work.copyResult.copyId));
            return false;
        }
    }
    return true;
}

}  // namespace createpolicy
