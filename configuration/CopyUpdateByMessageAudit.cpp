// Copy update by message, its end: the media-refresh record, the promotion to primary, the change record and
// the alert's change lines, written inside the update's transaction so that they commit with it; the
// commit; then the job selection, whose failure, like a refused promotion, is a warning on the committed
// update.
#include <cstdio>
#include <string>
#include <string_view>

#include "configuration/CopyUpdateByMessage.h"
#include "copies/CopyCreation.h"
#include "core/ChangeRecord.h"
#include "core/CommitGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "rules/CopyChangeDescription.h"

namespace configrequest {

namespace {

// Writes the audit trail of a copy update and commits it. auditAndCommit writes a separate change
// record for media-refresh and space-optimized aux-copy changes, then tries the promotion, whose
// refusal only adds to m_warning. It then fills a second record and the alert text through
// describeChanges and commits the transaction held in r.frame. selectJobsAfterCommit must run
// after that commit: it reruns the aux-copy job selection when the window or schedule calls for
// it, puts a heading on any alert text, and replies with status 7 when a warning was gathered.
constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";
constexpr int kUpdatedCopyOperation = 0x5400000e;
// Bit of the copy flag word. The request's flags and the stored copy's flags are both tested
// against it to tell enabling, changing or disabling of media refresh apart.
constexpr int kMediaRefresh = 0x2000000;

using rules::CopyChangeDescription;

// Tags the record with the copy entity and the GUI update operation, then adds the policy and copy
// names as its first two params. These two are the baseline that the later numParam() tests treat
// as a record with no change in it.
void openRecord(VuZezAudit& record, EvMessageContainer& message, int copyId, long long userId,
                const std::string& policyName, const std::string& copyName) {
    record.SetEntityParam(TwEntities::kStoragePolicyCopyEntity, copyId);
    // The user id is narrowed to 32 bits here, as the operation call takes it.
    record.setGUIAuditOperation(kUpdatedCopyOperation, static_cast<std::int32_t>(userId));
    addAuditParam(record, message, 0x5500001a, policyName.c_str());
    addAuditParam(record, message, 0x5500001b, copyName.c_str());
}

// True when the masked bit is set in exactly one word. For example a = 0x20000, b = 0 and bit =
// 0x20000 gives true, while both set or both clear gives false.
bool bitDiffers(long long a, long long b, long long bit) { return (a & bit) != (b & bit); }

}  // namespace

// Compares the request's media-refresh settings with the stored copy and, when it could be read,
// the old media-refresh row. It records an enable, per-field changes or a disable, plus any toggle
// of the space-optimized aux copy bit. Returns true without writing when nothing was found;
// otherwise it writes its own change record and fails the request if that write fails.
bool CopyUpdateByMessage::writeMediaRefreshRecord() {
    EvEvent& log = r.frame.m_event;
    VuZezAudit record(nullptr);
    EvMessageContainer message;
    const std::string policyName = m_ret.archGroup.name;
    const std::string copyName = m_ret.oldCopy.name;
    openRecord(record, message, m_copyId, r.frame.m_userId, policyName, copyName);
    const UpdateArchGroupCopyArgs_t& a = m_args;
    // after comes from the request and before from the copy as stored before the update. An
    // on-to-on change is described field by field only if fillArguments found the old row.
    const bool after = a.flags & kMediaRefresh;
    const bool before = m_ret.oldCopy.flags & kMediaRefresh;
    if (after && !before) {
        log.Debug(
            kTag,
            "Created media refresh copy [%s:%s]. Days after the media were written: [%d], Days before media "
            "is aged: [%d], Percentage of media capacity: [%d%%], Media retirement threshold is exceeded: "
            "[%s].",
            policyName.c_str(), copyName.c_str(), a.mediaRefreshDaysAfterWritten,
            a.mediaRefreshDaysBeforeAged, a.mediaRefreshPercentage,
            (a.mediaRefreshFlags & 0x1) ? "True" : "False");
        // Marks the record as an enable. The four settings follow as their own params, and bit 0x2
        // of mediaRefreshFlags adds one more entry only when it is set.
        addAuditParam(record, message, 0x550003a6);
        addAuditParam(record, message, 0x550003a8, a.mediaRefreshDaysAfterWritten);
        addAuditParam(record, message, 0x550003a9, a.mediaRefreshDaysBeforeAged);
        addAuditParam(record, message, 0x550003aa, a.mediaRefreshPercentage);
        addAuditParam(record, message, 0x550003ab, a.mediaRefreshFlags & 0x1);
        if (a.mediaRefreshFlags & 0x2) addAuditParam(record, message, 0x55000490);
    } else if (after && before && m_mediaRefreshRowRead) {
        const ArchCopyMediaRefreshProp_t& old = m_oldMediaRefresh;
        log.Debug(kTag, "Modified media refresh configuration on copy [%s:%s].", policyName.c_str(),
                  copyName.c_str());
        if (old.daysAfterWritten != a.mediaRefreshDaysAfterWritten) {
            log.Debug(kTag, "Days after the media were written value modifed from [%d] to [%d].",
                      old.daysAfterWritten, a.mediaRefreshDaysAfterWritten);
            addAuditParam(record, message, 0x550003ac, old.daysAfterWritten, a.mediaRefreshDaysAfterWritten);
        }
        if (old.daysBeforeAged != a.mediaRefreshDaysBeforeAged) {
            log.Debug(kTag, "Days before media is aged value modified from [%d] to [%d].", old.daysBeforeAged,
                      a.mediaRefreshDaysBeforeAged);
            addAuditParam(record, message, 0x550003ad, old.daysBeforeAged, a.mediaRefreshDaysBeforeAged);
        }
        if (old.percentage != a.mediaRefreshPercentage) {
            log.Debug(kTag, "Percentage of media capacity modifed from [%d%%] to [%d%%].", old.percentage,
                      a.mediaRefreshPercentage);
            addAuditParam(record, message, 0x550003ae, old.percentage, a.mediaRefreshPercentage);
        }
        // Only bit 0x1 of the two flag words is compared here; bit 0x2 is handled separately
        // below.
        if ((old.flags & 0x1) != (a.mediaRefreshFlags & 0x1)) {
            log.Debug(kTag, "Media retirement threshold is exceeded modifed from [%d] to [%d].",
                      old.flags & 0x1, a.mediaRefreshFlags & 0x1);
            addAuditParam(record, message, 0x550003af, old.flags & 0x1, a.mediaRefreshFlags & 0x1);
        }
        // Bit 0x2 has one entry for turning it on and another for turning it off. An unchanged bit
        // adds nothing.
        if ((a.mediaRefreshFlags & 0x2) && !(old.flags & 0x2)) addAuditParam(record, message, 0x55000490);
        if (!(a.mediaRefreshFlags & 0x2) && (old.flags & 0x2)) addAuditParam(record, message, 0x55000491);
    } else if (!after && before) {
        log.Debug(kTag, "Disabled media refresh on copy [%s:%s]", policyName.c_str(), copyName.c_str());
        addAuditParam(record, message, 0x550003a7);
    }
    // Checked whatever the media-refresh branches did, so a record can carry only this toggle.
    if (bitDiffers(a.extendedFlags, m_ret.oldCopy.extendedFlags, 0x20000)) {
        const bool on = a.extendedFlags & 0x20000;
        log.Debug(kTag,
                  on ? "Enabled space optimized aux copy on copy [%s:%s]"
                     : "Disabled space optimized aux copy on copy [%s:%s]",
                  policyName.c_str(), copyName.c_str());
        addAuditParam(record, message, on ? 0x5500066d : 0x5500066c);
    }
    // Two params are just the names from openRecord, so two or fewer means no change was found and
    // nothing is written.
    if (record.numParam() <= 2) return true;
    // A failed write returns false through fail(). auditAndCommit then stops before the promotion
    // and the commit.
    if (changeRecordWritten(r.frame, record.guiAudit(0), kTag)) return true;
    return fail(r.frame.m_errorText);
}

// The promotion runs nested in the update's transaction: a refused one takes back only itself, and the rest
// of the update is committed with a warning that says why the copy is not primary.
bool CopyUpdateByMessage::promote() {
    // The copy is promoted to the default of its own kind (the checks refused a request for the other).
    const bool snapshot = m_snapshotCopy;
    const ArchGroup_t& policy = m_ret.archGroup;
    // Nothing to do when no promotion was asked for or the copy is already the default of its
    // kind. For example, a snapshot copy whose id equals defaultSnapCopy returns true, m_promoted
    // stays false and describeChanges writes no promotion line.
    if (!m_makePrimary || (snapshot ? policy.defaultSnapCopy : policy.defaultCopy) == m_copyId) return true;
    SetPrimaryCopyArgs_t args;
    args.archGroupId = static_cast<unsigned long long>(m_policyId);
    args.currentPrimaryCopyId = static_cast<unsigned long long>(policy.defaultCopy);
    args.copyId = static_cast<unsigned long long>(m_copyId);
    // The option is set only for operation 67, the same test fillArguments uses for
    // setPrimaryOption.
    args.option = r.operation == 67;
    args.userId = static_cast<unsigned long long>(r.frame.m_userId);
    SetPrimaryCopyRet_t result;
    // Only the backup-copy call is given the result struct whose errorText the code-26 message
    // uses.
    const int rc =
        snapshot ? m_manager.setPrimarySnapCopy(&args, nullptr) : m_manager.setPrimaryCopy(&args, &result);
    // m_promoted makes describeChanges write the promotion line and skip the fallen-behind alert
    // rows.
    if (rc == 0) {
        m_promoted = true;
        return true;
    }
    EvEvent& log = r.frame.m_event;
    std::string text;
    // Each known refusal code logs an error and picks the warning sentence. Any other nonzero code
    // falls to the generic default-copy text.
    switch (rc) {
        case 11:
            log.Error(kTag, "Update Archive Group Copy failed");
            text = "There are uncopied jobs for this copy";
            break;
        case 151:
            log.Error(kTag, "Update Archive Group Copy failed due to partial CorviDrive jobs.");
            text = catalogue(0x230000c9, m_copyName);
            break;
        case 26:
            log.Error(kTag, "Update Archive Group Copy failed due to running jobs");
            text = catalogue(0x23000f23, m_copyName, result.errorText);
            break;
        case 137: {
            log.Error(kTag,
                      "Update Archive Group Copy failed due to no other destination copy for spool copy");
            // Starts empty and is filled with the name of the stored copy's source copy for the
            // message.
            char sourceName[1024] = "";
            r.frame.m_external.getArchGroupCopyName(m_ret.oldCopy.sourceCopyId, sourceName, nullptr, nullptr);
            text = catalogue(0x5000009f, m_copyName, std::string(sourceName));
            break;
        }
        case 141:
            log.Error(kTag,
                      "Update Archive Group Copy failed because copy promotion for migrated policy is not "
                      "allowed.");
            text = catalogue(0x23000934);
            break;
        // Both permission codes share the log line but pick different catalogue messages by code.
        case 230:
        case 231:
            log.Error(kTag,
                      "Update Archive Group Copy failed because user does not have required permission.");
            text = catalogue(rc == 230 ? 0x50000102 : 0x50000101, m_copyName);
            break;
        default:
            log.Error(kTag, "Update Archive Group default copy failed");
            text = catalogue(0x230000c7, m_copyName);
            break;
    }
    // The refusal becomes part of m_warning. auditAndCommit ignores the false result and still
    // describes and commits the rest.
    warn(text);
    return false;
}

// Builds m_warning on first use: the first call writes the sentence that the copy was updated, and
// every call appends a space and its text. For example, a refused promotion followed by a volume
// that stayed gives "...was updated. <refusal> <volume>".
void CopyUpdateByMessage::warn(const std::string& what) {
    if (m_warning.empty())
        m_warning = "Copy [" + m_copyName + "] of storage policy [" + m_policyName + "] was updated.";
    m_warning += " " + what;
}

// Adds a text line, an audit param or both for each difference it finds. The copy as stored before
// (oldCopy) is compared with either the request's arguments or the copy after the update
// (newCopy), depending on the row. It must run after the update and promote(), since it reads
// m_ret, m_promoted and the default copy as now stored in the transaction.
void CopyUpdateByMessage::describeChanges(CopyChangeDescription& text) {
    const ArchGroupCopy_t& before = m_ret.oldCopy;
    const ArchGroupCopy_t& after = m_ret.newCopy;
    const UpdateArchGroupCopyArgs_t& args = m_args;
    const configrecords::RecordValues& rec = r.records;
    // args.type was taken by fillArguments from record 4023 at offset 36.
    const int newType = static_cast<int>(args.type);

    // Type, name, streams and speed.
    if (before.type == 1 && newType == 2) {
        text.loggedLine("Storage Policy Copy type modified from Sync to Selective");
        text.param(0x5500058c, 0x550001d7UL, 0x550001d8UL);
    } else if (before.type == 2 && newType == 1) {
        text.loggedLine("Storage Policy Copy type modified from Selective to Sync");
        text.param(0x5500058c, 0x550001d8UL, 0x550001d7UL);
    }
    // A param with no text line. auditAndCommit counts it in its baseline, so it alone does not
    // cause the record to be written.
    if (m_dataPathsWhileJobsRun) text.param(0x55000422);
    // The name as stored: a record without one keeps the copy's.
    if (std::string_view(before.name) != after.name) {
        text.line("Storage policy copy name was changed from [%s] to [%s].\n", before.name, after.name);
        text.param(0x55000011, static_cast<const char*>(after.name));
    }
    if (m_backupSetCreated) {
        text.line("Created on demand backupset for SILO.\n");
        text.param(0x55000055);
    }
    // The write speed change gets only an audit param, no text line.
    if (before.NWWriteSpeed != args.NWWriteSpeed)
        text.param(0x5500033a, before.NWWriteSpeed, args.NWWriteSpeed);
    if (before.maxMultiplex != args.maxMultiplex) {
        text.line("Multiplexing factor was changed from [%d] to [%d].\n", before.maxMultiplex,
                  args.maxMultiplex);
        text.param(0x55000057, before.maxMultiplex, args.maxMultiplex);
    }
    // The stream count is compared only when bit 0x4 is set in the request's flags.
    if ((args.flags & 0x4) && before.maxStreamNum != args.maxStreamNum) {
        const auto streams = static_cast<unsigned long>(args.maxStreamNum);
        text.loggedLine("Combine stream factor was changed from [%d] to [%lu].\n", before.maxStreamNum,
                        streams);
        text.param(0x550003bb, before.maxStreamNum, streams);
    }
    // flagRow compares one bit of the two words and adds the enabled or disabled text with its
    // matching param.
    text.flagRow(before.extendedFlags, args.extendedFlags, 0x10,
                 "Software compression option was enabled on clients",
                 "Software compression option was disabled on clients", 0x550005f6, 0x550005f5, true);
    text.flagRow(before.extendedFlags, args.extendedFlags, 0x4000,
                 "Software compression option was enabled on media agent",
                 "Software compression option was disabled on media agent", 0x550005f8, 0x550005f7, true);
    // When the 0x800 bit flips, both sides are named in the line, but only the param for the new
    // state is recorded.
    if (bitDiffers(before.extendedFlags, args.extendedFlags, 0x800)) {
        auto word = [](long long flags) {
            return (flags & 0x800) ? "Override enabled" : "Override disabled";
        };
        text.loggedLine("Retention settings changed - from [%s] to [%s].\n", word(before.extendedFlags),
                        word(args.extendedFlags));
        text.param((args.extendedFlags & 0x800) ? 0x55000563 : 0x55000562);
    }
    // Unlike the rows above, this bit is compared against the updated copy (after), not the
    // request's arguments.
    text.flagRow(before.extendedFlags, after.extendedFlags, 0x10000, "Override global encryption was enabled",
                 "Override global encryption was disabled", 0x5500069a, 0x55000699, true);

    // Encryption.
    const bool p = (before.dedupeFlags & 0x8000000) || (before.extendedFlags & 0x2002);
    const bool q = (before.dedupeFlags & 0x10000000) || (before.extendedFlags & 0x1001);
    if (!p || (after.extendedFlags & 0x10000))
        text.encryptionRows(m_manager.isDataEncEnabledForCopyInfo(before, m_wasPrimary),
                            m_manager.isDataEncEnabledForCopyInfo(after, m_wasPrimary), before.flags,
                            after.flags, q || !m_wasPrimary, before.encType, after.encType, before.encKeyLen,
                            after.encKeyLen, true);

    // Data path, alert, promotion, delay.
    const bool compression = rec.u32(4023, 16) != 0;
    if (!m_oldHardwareCompression && compression) {
        text.line("'Hardware Compression' is on.\n");
        text.param(0x5500002a);
    } else if (m_oldHardwareCompression && !compression) {
        text.line("'Hardware Compression' is off.\n");
        text.param(0x5500002b);
    }
    // Skipped when the copy was promoted, and written only when record 16110 was sent. The values
    // are compared with m_oldFallenBehind as applyJobsAndDataPaths read it; it is left untouched
    // when no stored row existed.
    if (!m_promoted && rec.has(16110)) {
        const ArchGetAuxCopyFallenBehindInfo_t& fb = m_oldFallenBehind;
        const int on = rec.i32(16110);
        if (fb.auxCopyAlertEnabled != on) {
            text.line(on != 0 ? "Auxiliary copy fallen behind alert enabled.\n"
                              : "Auxiliary copy fallen behind alert disabled.\n");
            text.param(on != 0 ? 0x55000424 : 0x55000428);
        }
        if (fb.auxCopyAlertDays != rec.i32(16112)) {
            text.line(
                "Jobs that are over X days old and have not yet been fully copied .changed from [ %d ]days "
                "to "
                "[ %d ]days.\n",
                fb.auxCopyAlertDays, rec.i32(16112));
            // The line prints the new value as signed while the param passes it as unsigned.
            text.param(0x5500042a, fb.auxCopyAlertDays, rec.u32(16112));
        }
        if (fb.auxCopyAlertHours != rec.i32(16113)) {
            text.line(
                "More than X hours required to copy all data is changed from [ %d ]hours to [ %d ]hours.\n",
                fb.auxCopyAlertHours, rec.i32(16113));
            text.param(0x5500042b, fb.auxCopyAlertHours, rec.u32(16113));
        }
        // The 64-bit record value is cast to signed so it compares with the stored GB threshold.
        const auto size = static_cast<long long>(rec.u64(16111));
        if (fb.auxCopyAlertGB != size) {
            // The threshold is kept in GB.
            text.line("To be copied data is changed from [ %lld ]GB to [ %lld ]GB.\n", fb.auxCopyAlertGB,
                      size);
            text.param(0x55000429, fb.auxCopyAlertGB, size);
        }
    }
    if (m_promoted) {
        if (!m_snapshotCopy) {
            text.line("Copy is promoted to Primary.\n");
            // Which promotion param is used depends on whether record 8397 reads 1.
            text.param(rec.u32(8397, 0) == 1 ? 0x5500002e : 0x5500002f);
        } else {
            text.line("Snap Copy is promoted to Primary.\n");
            text.param(0x550001df);
        }
    }
    // Records without a presence flag are compared as the update used them.
    if (before.delayedDays != args.delayedDays) {
        text.line("Aux copy delay days changed from %d to %d.\n", static_cast<int>(before.delayedDays),
                  static_cast<int>(args.delayedDays));
        text.param(0x55000050, static_cast<int>(before.delayedDays), static_cast<unsigned>(args.delayedDays));
    }

    // Deduplication flag word.
    const long long oldDedupe = before.dedupeFlags;
    const long long newDedupe = m_newDedupeFlags;
    text.dedupeOptionRows(oldDedupe, newDedupe, (before.flags & 0x80000) != 0, false, false);
    // A missing record reads here as the request's resiliency threshold at offset 40 of record
    // 9481.
    const int threshold = rec.i32(9481, 40);
    // Described when the resiliency bit flips or stays on and the threshold differs from the
    // stored seal-store task's limit.
    if ((bitDiffers(oldDedupe, newDedupe, 0x8) || (newDedupe & 0x8)) &&
        threshold != m_sealStoreTask.percentCorruptLimit) {
        IDXSIDBStoreDB stores(m_mmLog);
        IdxSIDBStore_t store;
        if (stores.getActiveSIDBStoreInfoForCopy(m_copyId, store, nullptr) == 0) {
            text.line("Changed resiliency threshold from %d to %d.\n", m_sealStoreTask.percentCorruptLimit,
                      threshold);
            // The line shows the raw limits, but the params record numSubStores minus each limit.
            // With 4 sub-stores, an old limit of 1 and a new limit of 2, the line reads "from 1 to
            // 2" and the params are 3 and 2.
            text.param(0x550003a0, store.numSubStores - m_sealStoreTask.percentCorruptLimit,
                       static_cast<unsigned>(store.numSubStores - threshold));
        } else {
            // A failed store lookup is only logged; the rest of the description goes on.
            r.frame.m_event.Error(kTag, "Error while getting store Info for copy[%d]", m_copyId);
        }
    }

    // Source copy, drive pool, active flag, verification, store schedule, calendar.
    if (before.sourceCopyId != after.sourceCopyId) {
        // A side whose source id is zero or negative keeps the text "N/A".
        char oldName[1024] = "N/A", newName[1024] = "N/A";
        if (before.sourceCopyId > 0)
            r.frame.m_external.getArchGroupCopyName(static_cast<int>(before.sourceCopyId), oldName, nullptr,
                                                    nullptr);
        if (after.sourceCopyId > 0)
            r.frame.m_external.getArchGroupCopyName(static_cast<int>(after.sourceCopyId), newName, nullptr,
                                                    nullptr);
        text.line("Source copy changed from %s to %s.\n", oldName, newName);
        text.param(0x5500004a, static_cast<const char*>(oldName), static_cast<const char*>(newName));
    }
    // The new pool's name is looked up by id. The old name comes from m_oldDrivePoolName, read
    // before the update.
    if (m_oldDrivePoolId != args.drivePoolId) {
        TWMMdrivePoolInfo pool(static_cast<int>(args.drivePoolId), 1);
        const std::string newName = pool.getDrivePoolName();
        text.line("Drive pool changed from %s to %s.\n", m_oldDrivePoolName.c_str(), newName.c_str());
        text.param(0x55000028, m_oldDrivePoolName.c_str(), newName.c_str());
    }
    const bool active = args.isActive != 0;
    if (before.isActive && !active) {
        text.line("'Active' flag was off.\n");
        text.param(0x5500002c);
    } else if (!before.isActive && active) {
        text.line("'Active' flag was on.\n");
        text.param(0x5500002d);
    }
    text.verificationExpiryRow(before.archCheckValidPeriod, before.archCheckValidPeriodType,
                               after.archCheckValidPeriod, after.archCheckValidPeriodType);
    // Compares the stored seal-store task (number, period type, size) with record 9481 at offsets
    // 16, 12 and 24, plus the task's last event as text.
    text.newStoreRows(rules::CopyChangeDescription::Update::kByMessage, before.sealStoreTaskId > 0,
                      m_sealStoreTask.numPeriod, m_sealStoreTask.periodType, rec.i32(9481, 16),
                      rec.i32(9481, 12), m_sealStoreTask.dataSizeGB,
                      static_cast<long long>(rec.u64(9481, 24)), args.task.lastEvent.toString(false));
    text.calendarRows(rules::CopyChangeDescription::Update::kByMessage, before.calendarId, args.calendarId);

    // Primary flag, selection window, archive check, SILO and store options.
    // Described after any promotion: only a copy that the policy no longer has as its default copy stopped
    // being primary.
    if (m_wasPrimary && !requestframe::storedIsDefaultCopy(m_policyId, m_copyId, true, r.frame.m_tran))
        text.line("'Primary Copy' is off.\n");
    // windowRow gets both windows whenever either end moved.
    if (before.startTime != after.startTime || before.endTime != after.endTime)
        text.windowRow(before.startTime, before.endTime, after.startTime, after.endTime);
    const int checkStart = rec.i32(4023, 44);
    // A value of -1 is never described. Non-positive sides print "N/A", so 0 becomes "N/A" rather
    // than a date.
    if (before.archCheckStartTime != checkStart && checkStart != -1) {
        auto side = [](long long value) { return value > 0 ? rules::dateText(value) : std::string("N/A"); };
        const std::string oldText = side(before.archCheckStartTime), newText = side(checkStart);
        text.line("Archive check start time was changed from [%s] to [%s].\n", oldText.c_str(),
                  newText.c_str());
        text.param(0x55000044, oldText.c_str(), newText.c_str());
    }
    text.storeFlagRows(oldDedupe, newDedupe, m_makePrimary);

    // The copy flag word.
    const long long oldFlags = before.flags, newFlags = m_newFlags;
    // The "given" flags say whether the request sent the offline and busy waits. The stored waits
    // come from the copy as it was before.
    CopyChangeDescription::AlternatePathWaits paths;
    paths.offlineGiven = rec.has(8448);
    paths.offline = rec.i32(8448);
    paths.storedOffline = before.waitForIfOffline;
    paths.busyGiven = rec.has(8449);
    paths.busy = rec.i32(8449);
    paths.storedBusy = before.waitForIfBusy;
    text.copyFlagRows(oldFlags, newFlags, before.extendedFlags, args.extendedFlags, paths, false);

    // Associations, spare group, selective schedule.
    if (m_applicationsChanged) {
        text.line("Copy to subclient association changed.\n");
        text.param(0x5500004f);
        // now is the list after the update; added and removed come from diffing it with
        // m_oldSubclients in each direction.
        std::list<TwEntities::SubClientEntity> now, added, removed;
        // A failed fetch is only logged, and the diff goes on with whatever now holds.
        if (!r.mgr.getSubclientList(static_cast<unsigned long>(m_copyId),
                                    static_cast<unsigned long>(m_policyId), now, 0))
            r.frame.m_event.Debug("", "Failed to get newly associated subclients list");
        r.mgr.diffSubclients(now, m_oldSubclients, added);
        r.mgr.diffSubclients(m_oldSubclients, now, removed);
        EvMessageContainer message;
        if (!added.empty()) {
            // Each non-empty list gets its marker param, then its entries are generated into the
            // same record.
            text.param(0x5500060d);
            r.mgr.gatGenerator(message, text.record(), added, static_cast<int>(r.locale));
        }
        if (!removed.empty()) {
            text.param(0x5500060e);
            r.mgr.gatGenerator(message, text.record(), removed, static_cast<int>(r.locale));
        }
    }
    // The move of the default data path to the named spare group, when the request made it; the spare
    // groups and the library are named as they are stored, not as the records name them.
    if (m_movedFromSpareGroupId > 0) {
        const std::string newName =
            requestframe::storedSpareGroupName(r.namedSpareGroupId(), rec.text(4025, 4));
        const std::string libraryName = requestframe::storedLibraryName(r.libraryId(), r.libraryName());
        // Reuses the name read before the update when the move was from the old spare group;
        // otherwise it looks up the moved-from group.
        const std::string oldName = m_movedFromSpareGroupId == m_oldSpareGroupId
                                        ? m_oldSpareGroupName
                                        : requestframe::storedSpareGroupName(m_movedFromSpareGroupId, "");
        text.line("Spare Media Group was changed from [%s] to [%s].\n", oldName.c_str(), newName.c_str());
        // The param carries four values (old group, old library, new group, new library) while the
        // line shows only the groups.
        text.param(0x55000045, oldName.c_str(), m_oldLibraryName.c_str(), newName.c_str(),
                   libraryName.c_str());
    }
    if (newType == 2) {
        // A copy that was not selective before compares against a zero-initialised selection. Any
        // nonzero requested kind then counts as a difference, and only the new-schedule param is
        // written.
        const ArchSelectiveCopy_t sel = before.type == 2 ? m_ret.selectiveCopy : ArchSelectiveCopy_t{};
        const std::uint32_t kind = rec.u32(8316, 8), count = rec.u32(8316, 12), day = rec.u32(8316, 16);
        const int roll = rec.i32(15305);
        const bool differs = static_cast<std::uint32_t>(sel.type) != kind ||
                             static_cast<std::uint32_t>(sel.numPeriod) != count ||
                             static_cast<std::uint32_t>(sel.dayNumber) != day;
        // A nonzero roll (record 15305) forces the schedule rows even when kind, count and day are
        // unchanged.
        if (differs || roll != 0) {
            const auto locale = static_cast<unsigned long>(r.locale);
            std::string oldText, newText;
            rules::getSelectiveCopyBackupFrequencyChangesAuditText(
                static_cast<unsigned long>(sel.type), static_cast<unsigned long>(sel.numPeriod),
                static_cast<unsigned long>(sel.dayNumber), 0, locale, oldText);
            rules::getSelectiveCopyBackupFrequencyChangesAuditText(kind, count, day, roll, locale, newText);
            if (before.type == 2) {
                text.line("Selective copy schedule was changed from [%s] to [%s].\n", oldText.c_str(),
                          newText.c_str());
                text.param(0x55000046, oldText.c_str());
            }
            text.param(0x55000047, newText.c_str());
        }
    }
}

// Writes the media-refresh record, whose failure aborts before the commit. It then promotes,
// ignoring the result, writes the main change record and commits. Only after the commit are
// vserver volume moves finished and the change lines appended to the alert. Returns false when a
// record write or the commit fails.
bool CopyUpdateByMessage::auditAndCommit() {
    if (!writeMediaRefreshRecord()) return false;
    promote();

    // Replaces any "primary" that applyJobsAndDataPaths set, so a selective copy's heading says
    // "selective".
    if (m_ret.oldCopy.type == 2) m_kind = "selective";
    VuZezAudit record(nullptr);
    EvMessageContainer message;
    char policyName[1024] = "";
    // Unlike writeMediaRefreshRecord, which uses m_ret.archGroup.name, this takes the policy name
    // from the external lookup.
    r.frame.m_external.getArchiveGroupName(m_policyId, policyName, nullptr, nullptr);
    openRecord(record, message, m_copyId, r.frame.m_userId, policyName, m_ret.oldCopy.name);
    std::string lines;
    // lines gathers the text lines; they reach the alert only if the commit succeeds.
    CopyChangeDescription text(lines, record, r.locale, r.frame.m_event, kTag);
    describeChanges(text);
    // The baseline is the two name params, plus the data-path param that describeChanges adds
    // first when set. With that flag, three params mean no real change.
    const int opened = m_dataPathsWhileJobsRun ? 3 : 2;
    if (record.numParam() > opened) {
        if (!changeRecordWritten(r.frame, record.guiAudit(0), kTag)) return fail(r.frame.m_errorText);
    } else {
        // Cleared so that nothing is written for a record holding only its header params.
        record.clear();
    }

    // A failed commit is logged with the transaction's error string when a transaction exists, and
    // the request fails with the commit-failure text.
    if (const int rc = r.frame.commitTransaction(); rc != 0) {
        r.frame.m_event.Error(kTag,
                              "Committing the update of copy [%s] of storage policy [%s] failed [%d]: %s",
                              m_copyName.c_str(), m_policyName.c_str(), rc,
                              r.frame.m_tran ? r.frame.m_tran->getErrorStr(rc) : "");
        return fail(commitFailure(rc, r.locale).text);
    }
    r.frame.m_event.Debug(kTag, "Updated storage policy copy [%s].", m_copyName.c_str());
    // The volume a committed vserver move left behind goes now; one that stays is a warning.
    std::string stayed;
    if (!r.frame.finishVolumeMoves(stayed)) warn(stayed);
    // Appended after any alert text already present, before selectJobsAfterCommit adds its
    // heading.
    r.frame.m_alert.getMsgString() += lines;
    return true;
}

// Decides from the old and new copy whether the aux-copy job selection must run again. It runs
// that selection with retries and records its failures in the alert text and warning. It then
// heads any alert text with the copy kind and name, and replies status 7 when m_warning is set.
void CopyUpdateByMessage::selectJobsAfterCommit() {
    const ArchGroupCopy_t& before = m_ret.oldCopy;
    const ArchGroupCopy_t& after = m_ret.newCopy;
    std::string& alertText = r.frame.m_alert.getMsgString();
    // Selection is needed when the window widened. For example, going from 8–18 to 6–18 gives an
    // earlier start, so wanted is true.
    bool wanted = before.startTime > after.startTime || before.endTime < after.endTime;
    if (!wanted && before.type == 2) {
        const ArchSelectiveCopy_t& sel = m_ret.selectiveCopy;
        const std::uint32_t kind = r.records.u32(8316, 8);
        const bool differs = static_cast<std::uint32_t>(sel.type) != kind ||
                             static_cast<std::uint32_t>(sel.numPeriod) != r.records.u32(8316, 12) ||
                             static_cast<std::uint32_t>(sel.dayNumber) != r.records.u32(8316, 16);
        // When the schedule changed, kinds 1–4 and 10 need selection. When it is unchanged, only
        // kinds 2–4 and 10 do, and only if bit 0x1000 flipped between the stored and the new
        // flags.
        if (differs)
            wanted = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 10;
        else
            wanted = (kind == 2 || kind == 3 || kind == 4 || kind == 10) &&
                     bitDiffers(before.flags, m_newFlags, 0x1000);
    }
    if (wanted) {
        // Each update counts its own attempts.
        int attempt = 0;
        int last = 0;
        // The lambda keeps the latest code in last. For each of the four listed codes it appends
        // one alert line carrying the attempt number.
        const int rc = copies::selectJobsWithRetries(
            r.frame.m_event, ArchiveManagerKH::getArchiveDBMaxRetryTimes(),
            [&] {
                last = m_pruneManager.updateAuxCopyPrune(m_policyId, m_copyId, static_cast<int>(m_newFlags),
                                                         m_args.calendarId, nullptr);
                if (last == 1000 || last == 1011 || last == 1012 || last == 1025) {
                    char line[128] = "";
                    std::snprintf(line, sizeof line, "updateAuxCopyPrune returns error [%d], attempt [%d]",
                                  last, ++attempt);
                    alertText += line;
                }
                return last;
            },
            kTag);
        // The listed codes add the catalogue failure text to both the alert and the warning. Any
        // other nonzero code only adds a raw line to the alert.
        if (rc != 0 && attempt > 0 && (rc == 1000 || rc == 1011 || rc == 1012 || rc == 1025)) {
            const std::string failed = catalogue(0x50000012);
            alertText +=
                "Could not select jobs for the copy due to error [" + std::to_string(rc) + "]" + failed;
            warn(failed);
        } else if (rc != 0) {
            alertText += "updateAuxCopyPrune returns error [" + std::to_string(rc) + "]";
        }
    }
    // Any text, including the change lines from auditAndCommit, gets the heading put in front of
    // it.
    if (!alertText.empty()) {
        // The buffer allows for a name of up to 1024 characters plus the fixed text; snprintf
        // truncates anything longer.
        char heading[1024 + 256] = "";
        std::snprintf(heading, sizeof heading, "Updated %s storage policy copy [%s].\n", m_kind.c_str(),
                      m_copyName.c_str());
        alertText.insert(0, heading);
    }
    // The update is committed: what did not follow it is a warning, the request's result stays true.
    if (!m_warning.empty()) {
        // The warning is logged as an error and sent as a reply with status 7, separate from the
        // request's result.
        r.frame.m_event.Error(kTag, "%s", m_warning.c_str());
        reply(r.info, 7, m_warning);
    }
}

}  // namespace configrequest
