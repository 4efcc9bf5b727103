// Copy creation: its audit record, written before the commit; after the commit, deduplication stores and
// global-policy links, the alert line, the job selection, the response and the alert. A failure after the
// commit is a warning on the copy, which stays.
#include <algorithm>
#include <string>

#include "Db/Cursor/archGetNumAuxCopiesScheduledBySPId.h"
#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "managers/IDXSIDBStoreDB.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"

namespace copies {

namespace {

// The store operation sent for a SILO copy, which reuses the source copy's active store;
// kNewStoreOperation asks for a new store.
constexpr int kSiloStoreOperation = 13;
constexpr int kNewStoreOperation = 1;
// The audit operation under which the created copy is recorded.
constexpr int kCreatedCopyOperation = 0x5400000C;

// Results of the job selection that a new attempt may cure.
bool isPassingError(int rc) { return rc == 1000 || rc == 1011 || rc == 1012 || rc == 1025; }

}  // namespace

// Calls select until it returns something other than a passing error or the attempts run out, with
// no pause between calls. With maxAttempts 3 and answers 1011, 1011, 0, the result is 0 after
// three calls. With 1000 three times, it is 1000 after three logged tries. An answer such as 5
// returns at once, unlogged.
int selectJobsWithRetries(EvEvent& log, int maxAttempts, const std::function<int()>& select,
                          const char* tag) {
    // A selection that succeeded is a success, whatever the maximum says.
    const int attempts = std::max(1, maxAttempts);
    // Attempts count from 1, so the logged attempt number matches the number of calls made.
    for (int attempt = 1;; ++attempt) {
        const int rc = select();
        if (!isPassingError(rc)) return rc;
        log.Debug(tag, "updateAuxCopyPrune returns error [%d], attempt [%d]", rc, attempt);
        if (attempt >= attempts) return rc;
    }
}

// Runs after the commit. It first creates a deduplication store for a copy with its own store or a
// SILO copy. It then makes at most one link to a global policy, chosen by the first set flag among
// global dedupe, global aux copy and global storage policy.
bool CopyCreation::createStoresAndLinks() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    const int copyId = static_cast<int>(m_ret.copyId);
    const bool siloCopy = m_copyFlags & kSiloCopyFlag;

    // A copy that has the dedupe flag and also the global dedupe flag gets no store of its own
    // here; it is pointed at the global store below.
    if (((m_dedupeFlags & kDedupeFlag) && !(m_dedupeFlags & kGlobalDedupePolicyFlag)) || siloCopy) {
        App::DedupeStoreDetails& store = copy.dedupeStore.edit().store.edit();
        if (siloCopy) {
            IDXSIDBStoreDB stores(m_mmLog);
            IdxSIDBStore_t active;
            // A SILO copy is given the source copy's active store rather than a new one; if that
            // store cannot be read, the creation fails with the handler's error code set.
            if (stores.getActiveSIDBStoreInfoForCopy(m_sourceCopy.id, active, nullptr) != 0) {
                h.m_event.Error(kCreateCopyTag, "Error: Failed to get store info for copy [%d]",
                                m_sourceCopy.id);
                h.m_errorCode = 0x50000012;
                return false;
            }
            store.storeOperation.set(kSiloStoreOperation);
            store.storeId.set(active.sidbStoreId);
        } else {
            store.storeOperation.set(kNewStoreOperation);
        }
        // The store details written above travel in m_copy; the text of a refusal lands in
        // m_ret.errorText.
        if (!h.createParallelDedupStoresForCopy(m_copy, copyId, m_copyName, m_ret.errorText, true)) {
            h.m_event.Error(kCreateCopyTag, "Failed to create deduplication database.");
            return false;
        }
    }

    const int auxCopyPolicyId = static_cast<int>(copy.globalAuxCopyPolicy.get().storagePolicyId.get());
    const int globalPolicyId = static_cast<int>(copy.globalPolicy.get().storagePolicyId.get());
    // A failed link deletes the new copy again, and nothing else.
    h.m_createdInRequest = {0, {copyId}};
    if (m_dedupeFlags & kGlobalDedupePolicyFlag) {
        if (!h.useGlobalDedup(copyId, globalPolicyId)) {
            h.m_event.Error(kCreateCopyTag, "Failed to point to golbal deduplication database.");
            return false;
        }
        // A snapshot copy with no library is also pointed at the global aux copy policy; the &&
        // chain stops before the call when any condition fails.
        if (m_args.isSnapCopy == 1 && copyId >= 1 && copy.library.get().libraryId.get() == 0 &&
            !h.useGlobalStoragePolicy(copyId, auxCopyPolicyId)) {
            h.m_event.Error(kCreateCopyTag, "Failed to point SnapCopyId to global storage policy [%d].",
                            auxCopyPolicyId);
            return false;
        }
    } else if (m_extendedFlags & kGlobalAuxCopyPolicyFlag) {
        // The aux copy path is added from the global policy's default copy, which the argument
        // record holds.
        if (!h.addPathForaUseGlobalAuxCopy(copyId, m_args.globalPolicyDefaultCopyId, auxCopyPolicyId)) {
            h.m_event.Error(kCreateCopyTag, "Failed to add path for global auxcopy.");
            return false;
        }
    } else if (m_extendedFlags & kGlobalStoragePolicyFlag) {
        if (!h.useGlobalStoragePolicy(copyId, globalPolicyId)) {
            h.m_event.Error(kCreateCopyTag, "Failed to point to golbal policy.");
            return false;
        }
    }
    return true;
}

// Reads the copy's row by id; any nonzero read result, an error included, counts as the copy being
// gone.
bool CopyCreation::copyStillExists() const {
    ArchGroupCopy copies(nullptr);
    copies.setIsolationType(4);
    copies.setWhere("id = %d", static_cast<int>(m_ret.copyId));
    return getOneRow(&copies, false, -1, 0) == 0;
}

// Fills the handler's audit record for the policy entity with the new copy's names, kind and
// options, then writes it through changeRecordWritten; a failed write ends the creation before the
// commit.
bool CopyCreation::auditCreation() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const bool globalDedupe = m_dedupeFlags & kGlobalDedupePolicyFlag;
    const bool selective = copy.copyType.get() == kSelectiveCopy;

    VuZezAudit& audit = h.m_audit;
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, m_policyId);
    audit.setGUIAuditOperation(kCreatedCopyOperation, static_cast<std::int32_t>(h.m_userId));
    addAuditParam(audit, message, 0x5500001A, m_policyName.c_str());
    addAuditParam(audit, message, 0x5500001B, m_copyName.c_str());
    // A snapshot copy is recorded as a snapshot even when it is also selective; otherwise it is
    // recorded as selective, else as the plain kind.
    const unsigned long copyKind = m_args.isSnapCopy != 0 ? 0x550001D9 : selective ? 0x550001D8 : 0x550001D7;
    addAuditParam(audit, message, 0x550001DC, copyKind);
    // The library and agent are named only for a copy that uses none of the global dedupe, aux
    // copy or storage policies.
    if (!globalDedupe && !(m_extendedFlags & (kGlobalAuxCopyPolicyFlag | kGlobalStoragePolicyFlag))) {
        // The library and the media agent are named as they are stored.
        const auto& library = copy.library.get();
        const auto& zorozUdede = copy.zorozUdede.get();
        addAuditParam(
            audit, message, 0x550000BF,
            requestframe::storedLibraryName(library.libraryId.get(), library.libraryName.get()).c_str());
        // The media agent is named by the host name that the request frame read for its id.
        addAuditParam(audit, message, 0x550000C3, zorozUdede.clientName.get().c_str());
    }
    if (!globalDedupe && !m_args.keyProviderName.empty())
        addAuditParam(audit, message, 0x55000595, m_args.keyProviderName.c_str());
    if (m_args.flags & kMediaRefreshFlag) addAuditParam(audit, message, 0x550003A6);
    const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
    // The alert is recorded only when it is set and switched on, and each threshold only when
    // positive: days 2, hours 0 and 50 GB record days and amount but no hours.
    if (copy.fallenBehindAlert.isSet() && alert.alert.get() == 1) {
        addAuditParam(audit, message, 0x55000424);
        if (alert.days.get() > 0)
            addAuditParam(audit, message, 0x55000426, static_cast<int>(alert.days.get()));
        if (alert.hours.get() > 0)
            addAuditParam(audit, message, 0x55000427, static_cast<int>(alert.hours.get()));
        if (alert.amountGB.get() > 0)
            addAuditParam(audit, message, 0x55000425, static_cast<int>(alert.amountGB.get()));
    }
    // Space-optimized takes precedence, so a space-optimized dedupe copy records only that
    // parameter.
    if (m_args.extendedFlags & kSpaceOptimizedFlag)
        addAuditParam(audit, message, 0x5500066D);
    else if (m_dedupeFlags & (kDedupeFlag | kGlobalDedupePolicyFlag))
        addAuditParam(audit, message, 0x5500066C);
    return changeRecordWritten(h, audit.guiAudit(0), kCreateCopyTag);
}

// The kind is picked in order: selective, snapshot, SILO, else synchronous. The line is appended
// to the alert text that selectJobsAndAnswer sends.
void CopyCreation::describeInAlert() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const bool selective = copy.copyType.get() == kSelectiveCopy;
    const char* kind = selective                        ? "Selective Storage Policy"
                       : copy.isSnapCopy.get() == 1     ? "Snapshot Storage Policy"
                       : (m_args.flags & kSiloCopyFlag) ? "SILO"
                                                        : "Synchronous Storage Policy";
    h.m_event.Debug(kCreateCopyTag, "Added %s copy [%s].", kind, m_copyName.c_str());
    h.m_alert.getMsgString() += std::string("Added ") + kind + " Copy [" + m_copyName + "].\n";
}

// Returns true in every case: a failed job selection becomes a warning on the created copy, the
// SILO checks only log or warn, and the response always names the new copy.
bool CopyCreation::selectJobsAndAnswer() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const int copyId = static_cast<int>(m_ret.copyId);

    // Only a copy without the SILO flag gets the job selection, retried up to the archive
    // database's maximum retry count.
    if (!(m_args.flags & kSiloCopyFlag)) {
        const int rc = selectJobsWithRetries(h.m_event, ArchiveManagerKH::getArchiveDBMaxRetryTimes(), [&] {
            // The calendar the copy was created with: the request's, else the default one.
            return m_pruneManager.updateAuxCopyPrune(m_policyId, copyId, m_copyFlags, m_args.calendarId,
                                                     nullptr);
        });
        // The copy stays committed: the error is set through setCatalogueError and the change is
        // answered with a warning.
        if (rc != 0) {
            h.m_event.Debug(kCreateCopyTag, "Could not select jobs for the copy due to error [%d]", rc);
            setCatalogueError(h, 0x50000012);
            warnOnCommittedChange(
                h, "Copy [" + m_copyName + "] of storage policy [" + m_policyName + "] was created.",
                CommittedWarning::kWarningText, kCreateCopyTag);
        } else {
            // Preset to 0 so that a failed schedule count still answers that no schedule exists.
            m_response.hasAuxCopySchedule.set(0);
            ArchGetNumAuxCopiesScheduledBySPId schedules(nullptr);
            schedules.setValues(m_policyId);
            if (const int read = getOneRow(&schedules, false, -1, 0); read != 0)
                h.m_event.Error(
                    kCreateCopyTag,
                    "Unable to check for any schedule available. So, sending no schedules available as "
                    "default. retCode[%d]",
                    read);
            else
                m_response.hasAuxCopySchedule.set(schedules.getDataPtr()->numSchedules > 0 ? 1 : 0);
        }
    } else {
        GetDefaultCopyArgsKH_t defaultArgs;
        GetDefaultCopyRetKH_t defaultCopy;
        defaultArgs.archGroupId = m_policyId;
        // The SILO warning applies only when the request's source copy is the policy's default
        // copy and the policy is associated with a DDB subclient; any failed lookup is only
        // logged.
        const long long sourceCopyId = copy.sourceCopy.get().copyId.get();
        if (m_manager.getDefaultCopy(&defaultArgs, &defaultCopy) != 0) {
            h.m_event.Error(kCreateCopyTag, "Unable to get default copy for archGroupId[%d]", m_policyId);
        } else if (copy.sourceCopy.isSet() && sourceCopyId >= 1 &&
                   sourceCopyId == defaultCopy.defaultCopyId) {
            bool associated = false;
            if (m_manager.isArchGroupAssociatedToDDBSubclient(m_policyId, associated, nullptr) != 0) {
                h.m_event.Error(kCreateCopyTag,
                                "Unable to find if storage policy[%d] is associated to DDB Backup "
                                "subclient",
                                m_policyId);
            } else if (associated) {
                h.m_event.Error(
                    kCreateCopyTag,
                    "Enabling SILO for storage policy[%d] primary copy with DDB subclient associated",
                    m_policyId);
                char text[1024] = "";
                EvGetLocText(0x230007E5, text, sizeof text, h.m_localeId);
                // This is a warning only: the copy is kept, and the localized text is stored as
                // the handler's error text.
                h.m_errorType = EvArchMgrXML::kWarningOnly;
                h.m_errorText = text;
            }
        }
    }

    TwEntities::StoragePolicyCopyEntity& created = m_response.newCopy.edit();
    created.copyId.set(copyId);
    created.copyName.set(m_copyName);
    // The alert is sent only when some step has appended text to it; a failed send is only logged.
    if (!h.m_alert.getMsgString().empty()) {
        h.m_alert.setStorPolicyId(m_policyId, nullptr);
        h.m_alert.setCopyId(static_cast<unsigned long long>(copyId));
        if (sendChangeAlert(h.m_alert) != 0)
            h.m_event.Error(kCreateCopyTag, "The change alert could not be sent.");
    }
    return true;
}

}  // namespace copies
