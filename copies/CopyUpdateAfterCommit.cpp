// Copy update, its end: the media-refresh record, the primary switch and the change record, written inside
// the update's transaction so that they commit with it; the commit; then the job re-selection, the alert and
// the deduplication stores, whose failures are warnings on the committed update.
#include <string>

#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "copies/CopyUpdate.h"
#include "core/ChangeRecord.h"
#include "core/CommitGuard.h"
#include "core/EvArchMgrXML.h"
#include "core/support/ChangeAlert.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyChangeDescription.h"

namespace copies {

namespace {

// The operation that every update record of this file opens with, shared by the media-refresh
// record and the change record.
constexpr int kUpdatedCopyOperation = 0x5400000E;

// The record of an update of the copy, opened with its two names.
void openRecord(VuZezAudit& record, EvMessageContainer& message, int policyId, long long userId,
                const std::string& policyName, const std::string& copyName) {
    record.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    record.setGUIAuditOperation(kUpdatedCopyOperation, static_cast<std::int32_t>(userId));
    // These two names are the record's first two parameters. auditMediaRefresh counts on that and
    // writes nothing when no parameter follows them.
    addAuditParam(record, message, 0x5500001A, policyName.c_str());
    addAuditParam(record, message, 0x5500001B, copyName.c_str());
}

}  // namespace

// Compares the media-refresh bit the update asked for (m_args.flags) with the bit the copy had
// before (m_ret.oldCopy.flags), so it must run after updateCopy has filled m_ret. There are three
// cases: refresh newly enabled, refresh kept on with changed values, or refresh disabled. Each
// adds parameters to a record opened with the two names.
bool CopyUpdate::auditMediaRefresh() {
    EvArchMgrXML& h = m_handler;
    VuZezAudit record(nullptr);
    EvMessageContainer message;
    const std::string policyName = m_ret.archGroup.name;
    const std::string copyName = m_ret.oldCopy.name;
    openRecord(record, message, m_policyId, h.m_userId, policyName, copyName);
    const bool refreshAfter = m_args.flags & kMediaRefreshFlag;
    const bool refreshBefore = m_ret.oldCopy.flags & kMediaRefreshFlag;
    const UpdateArchGroupCopyArgs_t& args = m_args;
    if (refreshAfter && !refreshBefore) {
        h.m_event.Debug(
            kUpdateCopyTag,
            "Created media refresh copy [%s:%s]. Days after the media were written: [%d], Days before "
            "media is aged: [%d], Percentage of media capacity: [%d%%], Media retirement threshold is "
            "exceeded: [%s].",
            policyName.c_str(), copyName.c_str(), args.mediaRefreshDaysAfterWritten,
            args.mediaRefreshDaysBeforeAged, args.mediaRefreshPercentage,
            (args.mediaRefreshFlags & 0x1) ? "True" : "False");
        addAuditParam(record, message, 0x550003A6);
        addAuditParam(record, message, 0x550003A8, args.mediaRefreshDaysAfterWritten);
        addAuditParam(record, message, 0x550003A9, args.mediaRefreshDaysBeforeAged);
        addAuditParam(record, message, 0x550003AA, args.mediaRefreshPercentage);
        addAuditParam(record, message, 0x550003AB, args.mediaRefreshFlags);
    } else if (refreshAfter && m_mediaRefreshRowRead) {
        h.m_event.Debug(kUpdateCopyTag, "Modified media refresh configuration on copy [%s:%s].",
                        policyName.c_str(), copyName.c_str());
        // This branch runs only when completeArguments read the stored refresh row, which it does
        // whenever refresh was on before. Each value that differs adds one parameter with both
        // values; for example, days after written going from 30 to 60 adds one parameter holding
        // 30 and 60.
        const ArchCopyMediaRefreshProp_t& old = m_oldMediaRefresh;
        if (old.daysAfterWritten != args.mediaRefreshDaysAfterWritten) {
            h.m_event.Debug(kUpdateCopyTag,
                            "Days after the media were written value modifed from [%d] to [%d].",
                            old.daysAfterWritten, args.mediaRefreshDaysAfterWritten);
            addAuditParam(record, message, 0x550003AC, old.daysAfterWritten,
                          args.mediaRefreshDaysAfterWritten);
        }
        if (old.daysBeforeAged != args.mediaRefreshDaysBeforeAged) {
            h.m_event.Debug(kUpdateCopyTag, "Days before media is aged value modified from [%d] to [%d].",
                            old.daysBeforeAged, args.mediaRefreshDaysBeforeAged);
            addAuditParam(record, message, 0x550003AD, old.daysBeforeAged, args.mediaRefreshDaysBeforeAged);
        }
        if (old.percentage != args.mediaRefreshPercentage) {
            h.m_event.Debug(kUpdateCopyTag, "Percentage of media capacity modifed from [%d%%] to [%d%%].",
                            old.percentage, args.mediaRefreshPercentage);
            addAuditParam(record, message, 0x550003AE, old.percentage, args.mediaRefreshPercentage);
        }
        if (old.flags != args.mediaRefreshFlags) {
            h.m_event.Debug(kUpdateCopyTag,
                            "Media retirement threshold is exceeded modifed from [%d] to [%d].", old.flags,
                            args.mediaRefreshFlags);
            addAuditParam(record, message, 0x550003AF, old.flags, args.mediaRefreshFlags);
        }
    } else if (!refreshAfter && refreshBefore) {
        // A copy that had no refresh and still has none falls through every branch and adds
        // nothing.
        h.m_event.Debug(kUpdateCopyTag, "Disabled media refresh on copy [%s:%s]", policyName.c_str(),
                        copyName.c_str());
        addAuditParam(record, message, 0x550003A7);
    }
    // Two parameters means only the names: no refresh change, so no record is written and the step
    // succeeds.
    if (record.numParam() <= 2) return true;
    // The record is written inside the update's transaction. A failure here ends auditAndCommit
    // before the commit, so the set error rolls the whole update back.
    return changeRecordWritten(h, record.guiAudit(0), kUpdateCopyTag);
}

// Nothing is switched unless the request marks the copy primary and the policy's default copy is
// not already this one. A snapshot copy is compared with defaultSnapCopy instead. For example,
// defaultCopy 5 and m_copyId 7 with isPrimary 1 leads to a switch.
bool CopyUpdate::switchPrimary() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const bool snapshot = copy.isSnapCopy.get() == 1;
    const ArchGroup_t& policy = m_ret.archGroup;
    if (copy.isPrimary.get() != 1 || (snapshot ? policy.defaultSnapCopy : policy.defaultCopy) == m_copyId)
        return true;
    SetPrimaryCopyArgs_t args;
    args.archGroupId = static_cast<unsigned long long>(m_policyId);
    args.currentPrimaryCopyId = static_cast<unsigned long long>(policy.defaultCopy);
    args.copyId = static_cast<unsigned long long>(m_copyId);
    args.option = m_request.setPrimary.get() != 0;
    args.userId = static_cast<unsigned long long>(h.m_userId);
    // The switch works in a transaction of its own, nested in the update's: a refused switch takes back
    // only itself, and the rest of the update is committed with a warning.
    const int rc =
        snapshot ? m_manager.setPrimarySnapCopy(&args, nullptr) : m_manager.setPrimaryCopy(&args, nullptr);
    if (rc == 0) {
        m_primarySwitched = true;
        return true;
    }
    // Each refused code maps to a catalogue error on the handler. auditAndCommit moves that error
    // aside, so it becomes a warning instead of ending the update.
    if (rc == 11 || rc == 151) {
        h.m_event.Error(kUpdateCopyTag, "Update Archive Group Copy failed");
        setCatalogueError(h, 0x230000C9, m_oldCopyName);
    } else if (rc == 26) {
        h.m_event.Error(kUpdateCopyTag, "Update Archive Group Copy failed due to running jobs");
        setCatalogueError(h, 0x2300066B, m_oldCopyName);
    } else if (rc == 141) {
        h.m_event.Error(
            kUpdateCopyTag,
            "Update Archive Group Copy failed because copy promotion for migrated policy is not allowed.");
        setCatalogueError(h, 0x23000934);
    } else {
        h.m_event.Error(kUpdateCopyTag, "Update Archive Group default copy failed");
        setCatalogueError(h, 0x230000C7, m_oldCopyName);
    }
    return false;
}

bool CopyUpdate::auditAndCommit() {
    EvArchMgrXML& h = m_handler;
    if (!auditMediaRefresh()) return false;
    // The switch error is saved and cleared from the handler. An error left set would make the
    // response writer roll back the committed work; run restores it after the commit.
    if (!switchPrimary()) {
        m_switchFailed = true;
        m_switchErrorCode = h.m_errorCode;
        m_switchErrorText = h.m_errorText;
        h.m_errorCode = 0;
        h.m_errorText.clear();
    }

    // This is a reference into the handler's alert message. The change description appends to it,
    // and run sends it after the commit.
    std::string& alertText = h.m_alert.getMsgString();
    // The kind is chosen from the stored copy type first, then from the policy's default copy as
    // the core update returned it. A stored selective copy is always called selective, even when
    // it is the default.
    const std::string kind = m_oldDescription.copyType.get() == kSelectiveCopy ? "selective"
                             : m_ret.archGroup.defaultCopy == m_copyId         ? "primary"
                                                                               : "synchronous";
    char opening[1025] = "";
    std::snprintf(opening, sizeof opening, "Updated %s storage policy copy [%s].\n", kind.c_str(),
                  m_oldCopyName.c_str());
    alertText += opening;
    char policyName[1024] = "";
    // The change record is opened with the policy name read again here and the copy name as it was
    // before the update. updateCopy put that name into m_oldDescription.
    h.m_external.getArchiveGroupName(m_policyId, policyName, nullptr, nullptr);
    VuZezAudit record(nullptr);
    EvMessageContainer message;
    openRecord(record, message, m_policyId, h.m_userId, policyName,
               m_oldDescription.copy.get().copyName.get());
    // This extra opening parameter is counted in opened below, so on its own it never causes the
    // record to be written.
    if (m_dataPathsWhileJobsRun) addAuditParam(record, message, 0x55000422);
    const int opened = record.numParam();

    // The description writes each change into both the alert text and the audit record, comparing
    // m_oldDescription with the request.
    rules::CopyChangeDescription text(alertText, record, h.m_localeId, h.m_event, kUpdateCopyTag);
    describeGeneralSettings(text);
    describeRetention(text);
    describeWindowFlagsAndAssociations(text);
    // The record is written when a change follows its opening parameters, inside the update's transaction.
    if (record.numParam() > opened && !changeRecordWritten(h, record.guiAudit(0), kUpdateCopyTag))
        return false;

    // h.m_tran is tested because the error text comes from the transaction object, which may be
    // absent.
    if (const int rc = h.commitTransaction(); rc != 0) {
        h.m_event.Error(
            kUpdateCopyTag, "Committing the update of copy [%s] of storage policy [%s] failed [%d]: %s",
            m_oldCopyName.c_str(), m_policyName.c_str(), rc, h.m_tran ? h.m_tran->getErrorStr(rc) : "");
        // What the description wrote belongs to an update that was not made.
        alertText.clear();
        // The commit failure is the handler's error, and run returns false, so no later step runs.
        setCommitFailure(h, rc);
        return false;
    }
    h.m_event.Debug(kUpdateCopyTag, "Updated storage policy copy [%s].", m_oldCopyName.c_str());
    return true;
}

// Re-selection is wanted when the start time moved earlier or the end time moved later. For a
// selective copy it is also wanted when its selection rule changed to type 1, 2, 3, 4 or 10, or
// when the select-last-full bit changed under type 2, 3, 4 or 10. For example, a stored start of
// 1000 and a requested start of 900 gives true.
bool CopyUpdate::reselectionWanted() const {
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    // Times are cut to their low 32 bits, sign-extended, matching how updateCopy stored the old
    // start time.
    const auto time = [](const xj::Object<TwEntities::TWDate>& date) {
        return static_cast<long long>(static_cast<std::int32_t>(date.get().time.get()));
    };
    if (copy.startTime.isSet() && time(m_oldDescription.startTime) > time(copy.startTime)) return true;
    if (copy.endTime.isSet() &&
        static_cast<long long>(static_cast<std::int32_t>(m_ret.oldCopy.endTime)) < time(copy.endTime))
        return true;
    if (m_oldDescription.copyType.get() != kSelectiveCopy) return false;
    const App::SparseCopyHeader& header = copy.selectiveCopyHeader.get();
    const long long type = header.selectionType.get();
    const bool differs = m_oldSelective.dayNumber.get() != header.dayNumber.get() ||
                         m_oldSelective.numPeriod.get() != header.numPeriod.get() ||
                         m_oldSelective.selectionType.get() != type;
    // Type 1 qualifies when the rule itself changed, but not for a change of the select-last-full
    // bit alone.
    if (differs) return type == 1 || type == 2 || type == 3 || type == 4 || type == 10;
    constexpr long long kSelectLastFull = 0x1000;
    return (type == 2 || type == 3 || type == 4 || type == 10) &&
           (m_ret.oldCopy.flags & kSelectLastFull) != (m_copyFlags & kSelectLastFull);
}

bool CopyUpdate::reselectJobs() {
    EvArchMgrXML& h = m_handler;
    // The prune manager is retried up to the database retry limit. It uses m_args.calendarId,
    // which completeArguments took from the stored copy when the request named no calendar.
    if (!reselectionWanted()) return true;
    // The selection follows the copy's calendar as stored, also when the request names none.
    const int rc = selectJobsWithRetries(
        h.m_event, ArchiveManagerKH::getArchiveDBMaxRetryTimes(),
        [&] {
            return m_pruneManager.updateAuxCopyPrune(m_policyId, m_copyId, m_copyFlags, m_args.calendarId,
                                                     nullptr);
        },
        kUpdateCopyTag);
    if (rc == 0) return true;
    h.m_event.Debug(kUpdateCopyTag, "Could not select jobs for the copy due to error [%d]", rc);
    // The error code and localized text set here are what run turns into a warning through
    // warnAfterCommit.
    h.m_errorCode = 2;
    char text[1025] = "";
    EvGetLocText(0x50000012, text, sizeof text, h.m_localeId);
    h.m_errorText = text;
    return false;
}

bool CopyUpdate::updateDedupStores() {
    EvArchMgrXML& h = m_handler;
    // This step runs only when the request carries store settings and either the new dedupe flags
    // have the dedupe bit or the store-update marker is set.
    if (!m_copy->dedupeStore.isSet() || (!(m_dedupeFlags & kDedupeFlag) && !m_storeUpdateMarker)) return true;
    App::UpdateStoragePolicyCopyReq* request = &m_request;
    if (h.updateParallelDedupStoresForCopy(request, m_copyId, m_oldCopyName, m_policyName,
                                           m_storeUpdateMarker))
        return true;
    h.m_event.Error(kUpdateCopyTag, "Failed to update deduplication settings for copy [%s]",
                    m_oldCopyName.c_str());
    return false;
}

void CopyUpdate::warnAfterCommit() {
    // The first warning after the commit starts from the data-path finding when run stored one.
    // Otherwise it starts from a plain statement that the copy was updated.
    const std::string done = m_warning.empty() ? "Copy [" + m_oldCopyName + "] of storage policy [" +
                                                     m_policyName + "] was updated."
                                               : m_warning;
    warnOnCommittedChange(m_handler, done, CommittedWarning::kWarningText, kUpdateCopyTag);
    // m_warning takes the handler's text as warnOnCommittedChange left it, so a later failing
    // step's warning builds on this one.
    m_warning = m_handler.m_errorText;
}

// The phases must run in this order because each reads fields that earlier ones filled; for
// example, auditAndCommit reads m_ret from updateCopy. Any false before the commit leaves the
// handler's error set. After the commit, failures only add warnings, and run still returns true.
bool CopyUpdate::run() {
    EvArchMgrXML& h = m_handler;
    if (!checkRequest() || !fillArguments() || !readStoredSettings() || !guardChange() ||
        !startAndProvision() || !completeArguments() || !updateCopy() || !storeRetention() ||
        !applyDataPaths() || !storeAssociations() || !storeAlertSettings() || !storeKeysAndRegionMap() ||
        !auditAndCommit())
        return false;
    // A finding of the data paths that let the update commit is part of every later warning.
    if (h.m_errorType == EvArchMgrXML::kWarningOnly && !h.m_errorText.empty())
        m_warning = "Copy [" + m_oldCopyName + "] of storage policy [" + m_policyName + "] was updated. " +
                    h.m_errorText;
    // The saved switch error is put back only now, after the commit, so that warnAfterCommit
    // reports it.
    if (m_switchFailed) {
        h.m_errorCode = m_switchErrorCode;
        h.m_errorText = m_switchErrorText;
        warnAfterCommit();
    }
    if (!reselectJobs()) warnAfterCommit();
    // The alert is sent whether re-selection succeeded or not, and before the deduplication stores
    // are touched.
    sendChangeAlert(h.m_alert);
    if (!updateDedupStores()) warnAfterCommit();
    return true;
}

}  // namespace copies
