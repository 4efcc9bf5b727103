// Copy update by message, inside its transaction: the manager's update arguments from the records and the
// stored copy, the update call with its key pair and snapshot reset, the fallen-behind alert, running jobs
// and data paths, the NAS source and scratch pool rules, then incremental policies, application
// associations, the selective period and a global aux-copy policy's retention.
#include <string>
#include <vector>

#include "Db/Proc/ArchSetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "Db/Proc/archUpdateGACPDependentRetention.h"
#include "Db/Tbl/MMDataPath.h"
#include "configuration/CopyUpdateByMessage.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/events/EvEventArguments.h"
#include "core/events/EvMessageContainer.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/AMCopyToApplications.h"
#include "managers/AMSelectiveCopy.h"
#include "managers/IDXSIDBSubStoreDB.h"
#include "managers/MMDataPathDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "managers/TWManageDBForJM.h"
#include "rules/DefaultDataPathMove.h"
#include "rules/IncrementalPolicies.h"

namespace configrequest {

namespace {

// Runs the update inside the transaction. callManager fills m_args from the request's records and
// the stored copy (m_old), checks the default-path move, and calls updateArchGroupCopy into m_ret
// before setting the key pair and snap info. applyJobsAndDataPaths and storeAssociations read
// m_ret, so they must follow it. They store the fallen-behind alert, guard data-path changes
// against running jobs, apply failover items, check the NAS source and the spare group, then
// handle associations, the selective period and retention. Fields they set, such as
// m_oldFallenBehind, m_movedFromSpareGroupId and m_applicationsChanged, are later read by
// describeChanges.
constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";
constexpr std::uint32_t kSiloCopy = 0x80000;
constexpr std::uint32_t kMediaRefresh = 0x2000000;
constexpr std::uint32_t kStoreEnabled = 0x40000;
constexpr std::uint32_t kResiliency = 0x8;
constexpr std::uint32_t kGlobalDedupePolicy = 0x8000000;
constexpr std::uint32_t kStoreAvailability = 0x2000000;
// Policy flag bit: when set, a primary copy is checked for running admin jobs instead of the
// policy's backup jobs.
constexpr int kPolicyWithoutPromotion = 0x4000;
constexpr int kNasDrivePool = 3;
constexpr int kCopyEntityType = 2;
// Bits of a data path's stored Flag, compared against the CF_ flags of each failover item.
constexpr int kPreferredPath = 0x1, kActivePath = 0x2, kEnabledPath = 0x4;

// The reply text of a key-pair code that fails the update.
std::string keyPairErrorText(int code, long long locale, const std::string& policy, const std::string& copy) {
    using requestframe::catalogueText;
    // Maps each known code to its catalogue text. Any other code gives the generic text, passed
    // copy first and then policy.
    switch (code) {
        case 2:
            return catalogueText(0x4100002f, locale);
        case 166:
            return catalogueText(0x500000b9, locale);
        case 167:
            return catalogueText(0x500000b8, locale, std::string());
        case 168:
            return catalogueText(0x500000ba, locale);
        case 169:
            return catalogueText(0x500000bc, locale);
        case 171:
            return catalogueText(0x500000be, locale);
        case 176:
            return catalogueText(0x500000c4, locale, policy, copy);
        case 177:
            return catalogueText(0x500000c5, locale, policy, copy, std::string());
        case 178:
            return catalogueText(0x0d0000bf, locale, policy, copy);
        default:
            return catalogueText(0x500000bf, locale, copy, policy);
    }
}

// Converts seconds to a timestamp struct through getTimeStamp, then assigns it to the DB datetime.
DB_DATETIME eventTime(std::uint32_t seconds) {
    DB_DATETIME time;
    tagTIMESTAMP_STRUCT stamp{};
    ArchiveManagerKH::getTimeStamp(seconds, stamp);
    time = stamp;
    return time;
}

}  // namespace

// Always returns true. Records are read by id and byte offset; some fields are set every time,
// others only when their record or flag is present. At the end it reads the copy's existing
// media-refresh row, which writeMediaRefreshRecord compares against.
bool CopyUpdateByMessage::fillArguments() {
    UpdateArchGroupCopyArgs_t& a = m_args;
    const configrecords::RecordValues& rec = r.records;
    a.transaction = r.frame.m_tran;
    a.setPrimaryOption = r.operation == 67;
    a.description = rec.text(9350);
    // Presence of record 9350, not its text, marks the description as changed.
    a.descriptionChanged = rec.has(9350);
    a.archGroupId = m_policyId;
    a.sidbBlockSizeKB = rec.u32(9303);
    a.archGroupFlags = rec.u32(9305);
    a.copyId = m_copyId;
    a.type = rec.u32(4023, 36);
    a.name = m_copyName;
    a.isActive = activeMark();
    // The copy keeps its kind, snapshot or backup, mirror or not, as the XML update keeps them.
    a.isSnapCopy = m_old.isSnapCopy;
    a.isMirrorCopy = m_old.isMirrorCopy;
    // Without record 9839 the stored window is kept, and an error is logged.
    if (rec.has(9839)) {
        a.startTime = rec.u32(9839, 0);
        a.endTime = rec.u32(9839, 4);
    } else {
        r.frame.m_event.Error(
            kTag,
            "Ignoring copy start time for Archive Group Copy [%d] as message is received from "
            "older Zonera Console.",
            m_copyId);
        a.startTime = m_old.startTime;
        a.endTime = static_cast<std::uint32_t>(m_old.endTime);
    }
    a.flags = m_newFlags;
    a.dedupeFlags = m_newDedupeFlags;
    a.delayedDays = rec.u32(8131);
    // A copy with the silo bit keeps its stored source copy whatever the request names.
    a.sourceCopyId = (m_newFlags & kSiloCopy) ? m_old.sourceCopyId : static_cast<long long>(m_newSourceCopy);
    a.maxStreamNum = rec.u32(4023, 52);
    a.waitForIfBusy = static_cast<int>(rec.u32(8449));
    a.waitForIfOffline = static_cast<int>(rec.u32(8448));
    a.archCheckStartTime = rec.i32(4023, 44);
    // The verification period comes from record 9827's pair if present, else from record 4023 at
    // offset 48 with type 3, else -1 and 0. For example, no 9827 and a value of 30 at offset 48
    // give period 30, type 3.
    if (rec.has(9827)) {
        a.archCheckValidPeriod = rec.i32(9827, 0);
        a.archCheckValidPeriodType = rec.i32(9827, 4);
    } else if (rec.i32(4023, 48) > 0) {
        a.archCheckValidPeriod = rec.i32(4023, 48);
        a.archCheckValidPeriodType = 3;
    } else {
        a.archCheckValidPeriod = -1;
        a.archCheckValidPeriodType = 0;
    }
    a.nDataInstance = m_old.nDataInstance;
    a.NWWriteSpeed = rec.i32(4023, 72);
    a.blockCacheValidDays = rec.i32(4023, 80);
    a.extendedFlags = m_newExtendedFlags;
    a.maxCacheDBSizeMB = rec.i32(9557);

    // The seal-store task is built only when the store bit is on and record 9481 starts with 1.
    // Its id is set to 0 and its type to 1.
    if ((m_newDedupeFlags & kStoreEnabled) && rec.u32(9481, 0) == 1) {
        ArchTask_t& task = a.task;
        task.id = 0;
        task.type = 1;
        task.flags = rec.i32(9481, 4);
        task.active = rec.i32(9481, 8);
        task.periodType = rec.i32(9481, 12);
        task.numPeriod = rec.i32(9481, 16);
        task.dayNumber = rec.i32(9481, 20);
        task.dataSizeGB = static_cast<long long>(rec.u64(9481, 24));
        // Last and next event times are read only for period type 4.
        if (task.periodType == 4) {
            task.lastEvent = eventTime(rec.u32(9481, 32));
            task.nextEvent = eventTime(rec.u32(9481, 36));
        }
    }
    if ((m_newDedupeFlags & kStoreEnabled) && (m_newDedupeFlags & kResiliency)) {
        // The checks before the transaction refused a threshold that is none.
        const int threshold = resiliencyThreshold().value_or(m_sealStoreTask.percentCorruptLimit);
        if (static_cast<std::uint32_t>(threshold) != rec.u32(9481, 40))
            r.frame.m_event.Error(
                kTag, "Invalid Resiliency threshold value[%d] for copy[%lu,%s]. Retain old value [%d]",
                static_cast<int>(rec.u32(9481, 40)), static_cast<unsigned long>(m_copyId), m_copyName.c_str(),
                threshold);
        a.task.percentCorruptLimit = threshold;
    }
    // Encryption type and key length are set only when record 4023 at offset 56 is nonzero;
    // otherwise they keep their default values.
    if (rec.u32(4023, 56) != 0) {
        a.encType = rec.i32(4023, 60);
        a.encKeyLen = rec.i32(4023, 64);
    }
    a.flag20000 = rec.i32(4023, 68);
    // The request's drive pool is used only when record 8075 was sent and differs from the old
    // pool; otherwise the old pool id stays.
    a.drivePoolId = rec.has(8075) && static_cast<int>(r.drivePoolId()) != m_oldDrivePoolId
                        ? static_cast<long long>(r.drivePoolId())
                        : m_oldDrivePoolId;
    // The selection fields are filled only for type 2.
    if (a.type == 2) {
        a.selectionType = rec.u32(8316, 8);
        a.numPeriod = rec.u32(8316, 12);
        a.dayNumber = rec.u32(8316, 16);
    }
    if (m_newFlags & kMediaRefresh) {
        a.mediaRefreshFlags = rec.i32(9434, 0);
        a.mediaRefreshDaysAfterWritten = rec.i32(9434, 4);
        a.mediaRefreshDaysBeforeAged = rec.i32(9434, 8);
        a.mediaRefreshPercentage = rec.i32(9434, 12);
    }
    // A named spare group id above zero wins; otherwise the copy keeps its old spare group.
    a.spareGroupId = r.namedSpareGroupId() > 0 ? r.namedSpareGroupId() : m_oldSpareGroupId;
    if (rec.has(15302)) a.calendarId = rec.i32(15302);
    if (rec.has(8459)) a.maxMultiplex = rec.i32(8459);

    if (m_copyId != 0) {
        ArchCopyMediaRefreshProp refresh(nullptr);
        refresh.setWhere("copyId = %d", m_copyId);
        // Code 0 stores the old row and sets the flag. Code 100, no row, is silent. Any other code
        // is only logged, so this read never fails the update.
        const int rc = getOneRow(&refresh, false, -1, 0);
        if (rc == 0) {
            m_mediaRefreshRowRead = true;
            m_oldMediaRefresh = *refresh.getDataPtr();
        } else if (rc != 100) {
            r.frame.m_event.Error(kTag, "Error [%d] while reading media refresh configuration on copy [%lu]",
                                  rc, static_cast<unsigned long>(m_copyId));
        }
    }
    return true;
}

bool CopyUpdateByMessage::applyKeysAndSnapInfo() {
    // The key pair is set only for copies without the global dedupe policy bit. Return code 172 is
    // accepted as success.
    if (!(m_newDedupeFlags & kGlobalDedupePolicy)) {
        const int rc = m_manager.setRsaPairForCopy(m_copyId, std::string(), r.frame.m_tran);
        if (rc != 0 && rc != 172) {
            r.frame.m_event.Error(kTag, "Error: Failed to set master key for AG [%s] AGC [%s]",
                                  m_policyName.c_str(), m_copyName.c_str());
            return fail(keyPairErrorText(rc, r.locale, m_policyName, m_copyName));
        }
    }
    // Sub-store snap info is reset only when the store availability bit flips between the stored
    // and the new dedupe flags.
    if ((m_newDedupeFlags & kStoreAvailability) !=
        (static_cast<std::uint32_t>(m_old.dedupeFlags) & kStoreAvailability)) {
        IDXSIDBSubStoreDB subStores(m_mmLog);
        if (subStores.resetSIDBSubStoreSnapInfoByCopy(m_old.id, r.frame.m_tran) != 0) {
            char text[1025] = "";
            subStores.getErrorStringForCode(subStores.getErrorCode(), text, sizeof text, 0);
            r.frame.m_event.Error(kTag,
                                  "Error while resetting SIDB Snap Info for copy[%d] error[%d, %s] dbErr[%d]",
                                  m_copyId, subStores.getErrorCode(), text, subStores.getDBError());
            return fail(catalogue(0x230000c1, m_copyName));
        }
    }
    return true;
}

// Logs the spare group whose data path already exists and fails the request. Used by both the
// manager call and the spare group move.
bool CopyUpdateByMessage::refuseTakenDataPath(int spareGroupId) {
    r.frame.m_event.Error(kTag,
                          "Datapath with the scratch pool[%d] already exists for Archive Group Copy [%d].",
                          spareGroupId, m_copyId);
    return fail(catalogue(0x230006b1, m_copyName));
}

// fillArguments always returns true, so its result is not tested. Both path checks use the drive
// pool and spare group it put in m_args.
bool CopyUpdateByMessage::callManager() {
    fillArguments();
    // The manager moves the default data path to a new drive pool, so the pair it ends on, and that its parts
    // belong together, are tested first.
    if (int spareGroupId = 0; rules::pathInTheWayOfDefaultPath(m_mmLog, m_copyId, m_args.drivePoolId,
                                                               m_args.spareGroupId, spareGroupId) > 0)
        return refuseTakenDataPath(spareGroupId);
    // Rejects a drive pool and spare group pair that does not belong together before the manager
    // is called.
    if (!rules::defaultPathMoveBelongs(m_mmLog, m_copyId, m_args.drivePoolId, m_args.spareGroupId)) {
        r.frame.m_event.Error(kTag, "Invalid data path: drive pool [%d] spare group [%d] for copy [%d]",
                              static_cast<int>(m_args.drivePoolId), m_args.spareGroupId, m_copyId);
        return fail(catalogue(0x23000c09));
    }
    // Code 0 goes on to the key pair and snap info. Every other code fails with its catalogue
    // text, and code 11 also sets reply status 10.
    const int rc = m_manager.updateArchGroupCopy(&m_args, &m_ret);
    switch (rc) {
        case 0:
            return applyKeysAndSnapInfo();
        case 11:
            r.frame.m_event.Error(kTag, "Update Archive Group Copy failed");
            r.replyStatus = 10;
            return fail(catalogue(0x230000c9, m_copyName));
        case 69:
            r.frame.m_event.Error(kTag, "Circular source copy dependence is detected");
            return fail(catalogue(0x230004a0));
        case 74:
            return fail(catalogue(0x2300051f));
        case 86:
            return fail(catalogue(0x2300051a));
        case 87:
            return fail(catalogue(0x2300051b));
        case 104:
            return fail(catalogue(0x230006c9));
        case 148:
        case 236:
            // For these two codes the manager supplies the catalogue id.
            return fail(catalogue(static_cast<unsigned long>(m_manager.getEventID(rc))));
        case 151:
            r.frame.m_event.Error(kTag, "Update Archive Group Copy failed due to partial CorviDrive jobs.");
            return fail(catalogue(0x230000c9, m_copyName));
        case 183:
            return fail(catalogue(0x23000bcf));
        case 214:
            return fail(catalogue(0x23000def));
        default:
            r.frame.m_event.Error(kTag, "Update Archive Group Copy failed");
            return fail(catalogue(0x230000c1, m_copyName));
    }
}

// Runs only when the source copy changes; a source of 0 stands for the policy's default copy of
// the same kind. Passes when the source copy's pool is NAS. Otherwise it fails when this copy's
// default path is on a NAS pool, and passes when it is not.
bool CopyUpdateByMessage::checkNasSource() {
    if (static_cast<int>(m_newSourceCopy) == m_old.sourceCopyId) return true;
    int source = static_cast<int>(m_newSourceCopy);
    if (source == 0) source = m_snapshotCopy ? m_policy.defaultSnapCopy : m_policy.defaultCopy;
    MMS2getCopyFailOverConfig config(nullptr);
    config.setIsolationType(4);
    config.setValues(0, source, 0, 1, 0);
    int rc = getOneRow(&config, false, -1, 0);
    if (rc != 0) {
        r.frame.m_event.Error(kTag, "Error retrieving drive pool type for AGC [%d], error [%s]", source,
                              config.getErrorStr(rc));
        return fail(catalogue(0x5000002c));
    }
    if (config.getDataPtr()->o_drivePoolTypeId == kNasDrivePool) return true;
    MMDataPathDB dataPaths(m_mmLog);
    MMDataPath_t defaultPath;
    // The return code is not tested; the pool lookup below uses whatever defaultPath holds.
    dataPaths.getDefaultCandidate(m_copyId, defaultPath, nullptr);
    MMS2GetDrivePoolInfo pool(nullptr);
    pool.setIsolationType(4);
    pool.setValues(defaultPath.DrivePoolId);
    if ((rc = getOneRow(&pool, false, -1, 0)) != 0) {
        r.frame.m_event.Debug(kTag, "Error retrieving Drive Pool info for Drive Pool %d, error = %s",
                              defaultPath.DrivePoolId, pool.getErrorStr(rc));
        return fail(catalogue(0x5000002c));
    }
    if (pool.getDataPtr()->o_drivePoolType == kNasDrivePool) {
        r.frame.m_event.Debug(kTag, "Select a source copy that has a NAS attached Library as its data path.");
        return fail(catalogue(0x23000819));
    }
    return true;
}

bool CopyUpdateByMessage::applyJobsAndDataPaths() {
    DBtran* tran = r.frame.m_tran;
    // Set from the policy that the update returned, before any promotion. describeChanges uses it
    // to decide whether primary status was lost.
    m_wasPrimary = m_ret.archGroup.defaultCopy == m_copyId;
    if (m_wasPrimary) m_kind = "primary";

    if (r.records.has(16110)) {
        ArchGetAuxCopyFallenBehindInfo stored(tran);
        stored.setValues(m_copyId, kCopyEntityType);
        int rc = getOneRow(&stored, false, -1, 0);
        if (rc != 0 && rc != 100) {
            r.frame.m_event.Debug(kTag, "Failed to fetch aux copy info for copy [%lu] with error [%d]: %s",
                                  static_cast<unsigned long>(m_copyId), rc, stored.getErrorStr(rc));
            return fail(catalogue(0x4100002f));
        }
        // Code 100 leaves m_oldFallenBehind as it was, and the comparison and the audit rows use
        // that.
        if (rc == 0) m_oldFallenBehind = *stored.getDataPtr();
        m_fallenBehindRead = true;
        const int on = r.records.i32(16110), days = r.records.i32(16112), hours = r.records.i32(16113);
        const long long size = static_cast<long long>(r.records.u64(16111));
        const ArchGetAuxCopyFallenBehindInfo_t& old = m_oldFallenBehind;
        // The stored settings are rewritten only when one of the four values differs.
        if (old.auxCopyAlertEnabled != on || old.auxCopyAlertDays != days || old.auxCopyAlertHours != hours ||
            old.auxCopyAlertGB != size) {
            ArchSetAuxCopyFallenBehindInfo store(tran);
            store.setValues(m_copyId, on, days, hours, size, kCopyEntityType);
            rc = getOneRow(&store, false, -1, 0);
            if (rc != 0 && rc != 100) {
                r.frame.m_event.Debug(kTag, "Failed to set aux copy info for copy [%lu] with error [%d]: %s",
                                      static_cast<unsigned long>(m_copyId), rc, store.getErrorStr(rc));
                return fail(catalogue(0x4100002f));
            }
        }
    }

    ArchGroup policy(nullptr);
    policy.setIsolationType(4);
    policy.setWhere("id = %d", m_policyId);
    int fetched = 0;
    // Reads the first row matching the policy id.
    if (const int rc = getNextRow(&policy, &fetched, -1, 0); rc != 0) {
        r.frame.m_event.Debug(kTag, "Failed to get information for storage policy[%d] with error[%d, %s]",
                              m_policyId, rc, policy.getErrorStr(rc));
        return fail("Failed to get finrmation for storage policy [" + std::to_string(m_policyId) +
                    "] due to database error.");
    }
    // A primary copy counts as primary here only if its policy lacks the bit.
    bool primary = m_wasPrimary && !(policy.getDataPtr()->flags & kPolicyWithoutPromotion);

    int allowed = 0;
    MMConfigsDB configs(&m_mmLog);
    // Any failure to read the setting is treated as 0, which does not allow data-path changes.
    if (configs.getConfigParamValue("MMCONFIG_ALLOW_DP_CONFIG_WHEN_JOBS_RUNNING", allowed, nullptr) != 0)
        allowed = 0;
    // Asked inside the transaction, so that a job started since the checks is seen.
    TWManageDBForJM jobs;
    bool running = false;
    // A primary copy checks backup jobs across the policy; any other copy checks admin jobs for
    // itself. Media refresh adds the admin-job check for primaries too.
    bool answered = primary ? jobs.areBackupJobsRunningForArchGroup(static_cast<unsigned long>(m_policyId),
                                                                    running, tran, true, 2, nullptr)
                            : jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                                       static_cast<unsigned long>(m_copyId),
                                                                       running, tran, true, {}, nullptr);
    if (answered && (m_newFlags & kMediaRefresh))
        answered = jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                            static_cast<unsigned long>(m_copyId), running,
                                                            tran, true, {}, nullptr);
    if (!answered) {
        const std::string text = catalogue(0x41000006);
        r.frame.m_event.Error(kTag, "%s", text.c_str());
        return fail(text);
    }
    // 1 allows changes while jobs run and only marks the audit, 0 checks each item below, and any
    // other value does neither.
    if (allowed == 1 && running) m_dataPathsWhileJobsRun = true;
    if (allowed == 0 && running) {
        for (const CopyFailoverConfigurationSetItem& item : r.failoverItems) {
            // Items without a data path id are skipped.
            if (item.dataPathId <= 0) continue;
            MMDataPath path(tran);
            path.setWhere("dataPathId = %d", item.dataPathId);
            if (const int rc = getOneRow(&path, false, -1, 0); rc != 0) {
                r.frame.m_event.Debug(kTag,
                                      "Failed to get information for data path [%d] with error [%d]: [%s]",
                                      item.dataPathId, rc, path.getErrorStr(rc));
                return fail("Failed to get information for data path [" + std::to_string(item.dataPathId) +
                            "] due to database error.");
            }
            const int flag = path.getDataPtr()->Flag;
            // An item counts as a change when it removes the path, toggles preferred, disables an
            // enabled path, lacks CF_ENABLE on an enabled path, or lacks CF_ACTIVE on an active
            // one. For example, an item without CF_ACTIVE on a path whose Flag has 0x2 is refused.
            const bool changes = (item.flags & CF_REMOVE) ||
                                 (!(item.flags & CF_PREFERRED) && (flag & kPreferredPath)) ||
                                 ((item.flags & CF_PREFERRED) && !(flag & kPreferredPath)) ||
                                 ((item.flags & CF_DISABLE) && (flag & kEnabledPath)) ||
                                 (!(item.flags & CF_ENABLE) && (flag & kEnabledPath)) ||
                                 (!(item.flags & CF_ACTIVE) && (flag & kActivePath));
            if (changes) {
                r.frame.m_event.Debug(kTag,
                                      "Cannot update data path for copy [%d] of storage policy [%d]. Jobs "
                                      "are running for storage policy.",
                                      m_copyId, m_policyId);
                // Refused through exitWith rather than fail, while jobs are running.
                return exitWith(catalogue(0x2300049f));
            }
        }
    }

    EvMessageContainer reason;
    // Only -1 is a failure; reason supplies the reply text.
    if (r.frame.handleChangeCopyFailoverConfig(m_policyId, m_copyId, r.failoverItems, &reason, tran, true) ==
        -1) {
        r.frame.m_event.Error(kTag, "Failed to modify copy failover of a copy.");
        return fail(failoverFailureText(r, reason));
    }

    MMDataPathDB dataPaths(m_mmLog);
    MMDataPath_t defaultPath;
    if (dataPaths.getDefaultCandidate(m_copyId, defaultPath, nullptr) != 0) {
        r.frame.m_event.Error(kTag, "Get the default Data Path failed for copy[%d]", m_copyId);
        char text[1025] = "";
        dataPaths.getLastError(text, sizeof text);
        return fail(text);
    }
    if (!checkNasSource()) return false;

    const int spareGroup = r.namedSpareGroupId();
    // The move happens only when a positive spare group is named that differs from the default
    // path's own group.
    if (spareGroup > 0 && spareGroup != defaultPath.SpareGroupId) {
        // The default path is already on the drive pool the request names, or keeps its own when it names
        // none.
        TWMMDBCopyFailover failover;
        // Refused when the copy already has a data path on the same drive pool with the named
        // group.
        if (failover.getDataPathId(m_copyId, defaultPath.DrivePoolId, spareGroup, nullptr) > 0)
            return refuseTakenDataPath(spareGroup);
        if (failover.updateCFSpareGroupIdByDPId(defaultPath.DataPathId, spareGroup, tran) != 0) {
            r.frame.m_event.Error(kTag, "Set Scratch Pool for the default Data Path failed");
            char text[1025] = "";
            failover.getLastError(text, sizeof text);
            return fail(text);
        }
        // Kept for describeChanges, which names the group the default path moved from.
        m_movedFromSpareGroupId = defaultPath.SpareGroupId;
    }
    return true;
}

// Sends a status-6 operation response for an incompatible incremental-policy setup without failing
// the update. It stops after the first problem found.
void CopyUpdateByMessage::noticeIncrementalPolicies() {
    const std::string names = rules::incompatibleIncrementalPolicyUsers(m_policyId);
    if (!names.empty()) {
        r.mgr.sendOperationResponse(r.handle, r.info->socket, r.operation, 6,
                                    catalogue(0x230002af, names).c_str(), 0);
        r.frame.m_event.Error(
            kTag,
            "The storage policies [%s] use this storage policy (id: %d) as an incremental policy "
            "and the datapath configuration is incompatible.",
            names.c_str(), m_policyId);
        return;
    }
    const ArchGroup_t& policy = m_ret.archGroup;
    if (rules::incrementalPolicyIncompatible(policy)) {
        r.mgr.sendOperationResponse(r.handle, r.info->socket, r.operation, 6, catalogue(0x230002b0).c_str(),
                                    0);
        r.frame.m_event.Error(kTag,
                              "This storage policy's (id: %d) datapaths are incompatible with those of the "
                              "configured incremental policy (id: %d)",
                              m_policyId, policy.incrSP);
    }
}

bool CopyUpdateByMessage::storeAssociations() {
    DBtran* tran = r.frame.m_tran;
    // Checked only when failover items were sent and promotion to primary was asked for.
    if (!r.failoverItems.empty() && m_makePrimary) noticeIncrementalPolicies();

    // On failure the old list is emptied, so the later diff in describeChanges counts every
    // current subclient as added.
    if (!r.mgr.getSubclientList(static_cast<unsigned long>(m_copyId), static_cast<unsigned long>(m_policyId),
                                m_oldSubclients, 0)) {
        r.frame.m_event.Debug(kTag, "Failed to get previously Associated SubClient List");
        m_oldSubclients.clear();
    }

    AMCopyToApplications applications(m_copyId);
    // Records a status-22 reply and its text, but the update carries on.
    auto storedWithWarning = [&] {
        r.errorText = catalogue(0x50000050);
        r.replyStatus = 22;
        reply(r.info, 22, r.errorText);
    };
    std::vector<ArchCopyToApp_t> rows;
    // Each value in record 8483 packs five 32-bit ids, at offsets 0, 4, 8, 12 and 16.
    for (const std::string& value : r.records.list(8483)) {
        ArchCopyToApp_t row;
        row.copyId = m_copyId;
        row.clientId = static_cast<int>(configrecords::RecordValues::u32Of(value, 0));
        row.appTypeId = static_cast<int>(configrecords::RecordValues::u32Of(value, 4));
        row.instanceId = static_cast<int>(configrecords::RecordValues::u32Of(value, 8));
        row.backupSetId = static_cast<int>(configrecords::RecordValues::u32Of(value, 12));
        row.subclientId = static_cast<int>(configrecords::RecordValues::u32Of(value, 16));
        rows.push_back(row);
    }
    // Associations are compared and stored only when record 9831 is empty and at least one row was
    // sent.
    if (r.records.text(9831).empty() && !rows.empty()) {
        bool changed = false;
        if (applications.hasAnythingChanged(rows, changed) != 0) {
            r.frame.m_event.Error(kTag, "Failed to verify if anything has changed for the Copy: %s",
                                  m_copyName.c_str());
            return fail(catalogue(0x23000461, m_copyName));
        }
        if (changed) {
            const int rc = applications.addApplications(rows, tran);
            if (rc == AMCopyToApplications::kPartlyRefused) {
                storedWithWarning();
            } else if (rc != 0) {
                r.frame.m_event.Error(kTag, "add Applications Failed for the Copy: %s", m_copyName.c_str());
                return fail(catalogue(0x2300018b, m_copyName));
            }
            m_applicationsChanged = true;
        }
    }
    // When the source copy changed but no association was stored above, the current associations
    // are written again. A copy with none gets one row carrying only its id.
    if (!m_applicationsChanged && static_cast<int>(m_newSourceCopy) != m_ret.oldCopy.sourceCopyId) {
        std::vector<ArchCopyToApp_t> current;
        if (applications.getApplications(current) != 0) {
            r.frame.m_event.Error(kTag, "Failed to get applications for copy[%d]", m_copyId);
            return fail(catalogue(0x230000c1, m_copyName));
        }
        if (current.empty()) {
            ArchCopyToApp_t row;
            row.copyId = m_copyId;
            current.push_back(row);
        }
        const int rc = applications.addApplications(current, tran);
        if (rc == AMCopyToApplications::kPartlyRefused) {
            storedWithWarning();
        } else if (rc != 0) {
            r.frame.m_event.Error(kTag, "add Applications Failed for the Copy: %s", m_copyName.c_str());
            return fail(catalogue(0x230000c1, m_copyName));
        }
    }

    const int roll = r.records.i32(15305);
    const std::uint32_t ruleKind = r.records.u32(8316, 8);
    // The period start moves only for a nonzero roll and rule kinds 2 to 4.
    if (roll != 0 && ruleKind >= 2 && ruleKind <= 4) {
        AMSelectiveCopy selective(m_copyId, tran);
        if (selective.UpdatePeriodStartTime(roll) < 0) {
            r.frame.m_event.Error(kTag,
                                  "Failed to update number of days/weeks/months to increase or decrease for "
                                  "selective copy job selection period. CopyId [%d]",
                                  m_copyId);
            return fail(
                "Failed to update number of days/weeks/months to increase or decrease for selective copy job "
                "selection period.");
        }
    }

    // Runs when bit 0x2 is set and the retention override bit 0x800 goes from set before the
    // update to clear now.
    if ((m_args.extendedFlags & 0x2) && !(m_args.extendedFlags & 0x800) &&
        (m_ret.oldCopy.extendedFlags & 0x800)) {
        ArchUpdateGACPDependentRetention retention(tran);
        retention.setValues(m_ret.oldCopy.id, m_ret.oldCopy.destMediaCopyId);
        if (getOneRow(&retention, false, -1, 0) != 0) {
            r.frame.m_event.Error(kTag, "Unable to update copy[%d] with GACP[%d] defined retention", m_copyId,
                                  m_ret.oldCopy.destMediaCopyId);
            return fail(catalogue(0x230000c5, m_copyId));
        }
    }
    return true;
}

}  // namespace configrequest
