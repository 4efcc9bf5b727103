// Copy update, inside its transaction after the retention: running jobs and data paths, the NAS source
// check, the scratch pool and incremental policies; subclient associations and the spool-copy check; the
// fallen-behind alert settings, the selective period shift and the global policy's retention; the master
// key and the region map.
#include <cstdlib>
#include <string>
#include <vector>

#include "Db/Cursor/archCanHaveSpooledCopy.h"
#include "Db/Proc/ArchSetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "Db/Proc/archUpdateGACPDependentRetention.h"
#include "copies/CopyCreationBits.h"
#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "host/settings/MMConfigsDB.h"
#include "host/settings/TWGlobalParam.h"
#include "managers/AMCopyToApplications.h"
#include "managers/AMSelectiveCopy.h"
#include "managers/MMDataPathDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "managers/TWManageDBForJM.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/IncrementalPolicies.h"

namespace copies {

namespace {

// Runs the settings steps of a copy update inside its transaction, with each step returning false
// once it has set the handler's error code or text. applyDataPaths reloads the storage policy row
// into m_policy and asks runningJobsAllowDataPaths whether running jobs block path changes. It
// then stores the requested data paths, reads the default path back, and passes it to
// checkNasSource and the scratch pool change. checkNasSource reads m_policy, so it needs the
// reload done first. storeAssociations writes subclient associations and then ends with
// spoolCopyCheck; storeAlertSettings and storeKeysAndRegionMap handle the remaining request fields
// and record what they did in members such as m_fallenBehindRead and m_masterKeyRotated.
constexpr int kPolicyWithoutPromotion = 0x4000;
constexpr int kNasDrivePool = 3;
// Return code of the association add calls that storeAssociations turns into a localized warning
// instead of a failure.
constexpr long long kPartlyRefused = AMCopyToApplications::kPartlyRefused;
constexpr int kCopyEntityType = 2;
// Both flags are tested in storeAlertSettings, against the request's extended flags and the stored
// copy's.
constexpr long long kDependsOnGlobalPolicy = kGlobalAuxCopyPolicyFlag;  // extended flag word
constexpr long long kOwnRetentionFlag = kOverrideGlobalRetentionFlag;   // extended flag word
// Result of setRsaPairForCopy that storeKeysAndRegionMap accepts without an error and without
// touching the request's rotation field.
constexpr int kNothingToDo = 172;

// Whether the copy depends on a global policy, for its keys.
bool dependsOnGlobalPolicy(int dedupeFlags, long long extendedFlags) {
    // True when the dedupe flags carry the global dedupe bit, or the extended flags carry the
    // global aux-copy or global storage policy bit. Such a copy gets no key pair of its own, and
    // rotating its master key is refused.
    return (dedupeFlags & kGlobalDedupePolicyFlag) ||
           (extendedFlags & (kGlobalAuxCopyPolicyFlag | kGlobalStoragePolicyFlag));
}

}  // namespace

// Returns false only when a job query fails; otherwise it reports through jobsRunning whether jobs
// should hold back data-path changes. Backup jobs are checked only when the stored copy was
// primary (isPrimary 1). Admin jobs are checked when it was anything but 0, and again for media
// refresh copies. The stored value decides here, not the requested one.
bool CopyUpdate::runningJobsAllowDataPaths(bool& jobsRunning) {
    EvArchMgrXML& h = m_handler;
    int allowed = 0;
    MMConfigsDB configs(&m_mmLog);
    // A missing or unreadable config counts as 0, so running jobs are reported unless the value is
    // exactly 1.
    if (configs.getConfigParamValue("MMCONFIG_ALLOW_DP_CONFIG_WHEN_JOBS_RUNNING", allowed, nullptr) != 0)
        allowed = 0;
    TWManageDBForJM jobs;
    jobsRunning = false;
    bool answered = true;
    const long long wasPrimary = m_oldDescription.isPrimary.get();
    if (wasPrimary == 1)
        answered = jobs.areBackupJobsRunningForArchGroup(static_cast<unsigned long>(m_policyId), jobsRunning,
                                                         nullptr, true, 2, nullptr);
    if (answered && wasPrimary != 0)
        answered = jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                            static_cast<unsigned long>(m_copyId), jobsRunning,
                                                            nullptr, true, {}, nullptr);
    if (answered && (m_copyFlags & kMediaRefreshFlag))
        answered = jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                            static_cast<unsigned long>(m_copyId), jobsRunning,
                                                            nullptr, true, {}, nullptr);
    // Any failed query ends the check with the catalogue error, and its text goes to the event
    // log.
    if (!answered) {
        setCatalogueError(h, 0x41000006);
        h.m_event.Error(kUpdateCopyTag, "%s", h.m_errorText.c_str());
        return false;
    }
    // With the config at 1, running jobs are only noted in m_dataPathsWhileJobsRun and reported as
    // none. Example: config 1 and a backup running gives the member true and jobsRunning false.
    if (allowed == 1 && jobsRunning) {
        m_dataPathsWhileJobsRun = true;
        jobsRunning = false;
    }
    return true;
}

// True only when the request sets a source copy whose id differs from the stored one. A requested
// id of 0 still counts while the stored id is non-zero.
bool CopyUpdate::namesOtherSourceCopy() const {
    return m_copy->sourceCopy.isSet() && m_copy->sourceCopy.get().copyId.get() != m_ret.oldCopy.sourceCopyId;
}

// Refuses a changed source copy when the source's drive pool is not NAS but the copy's default
// data path is on a NAS drive pool. A source id of 0 resolves to m_policy's default snap copy when
// the request marks a snap copy, and to its default copy otherwise.
bool CopyUpdate::checkNasSource(const MMDataPath_t& defaultPath) {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    if (!namesOtherSourceCopy()) return true;
    int sourceCopyId = static_cast<int>(copy.sourceCopy.get().copyId.get());
    if (sourceCopyId == 0)
        sourceCopyId = copy.isSnapCopy.get() == 1 ? m_policy.defaultSnapCopy : m_policy.defaultCopy;

    MMS2getCopyFailOverConfig source(nullptr);
    source.setIsolationType(4);
    source.setValues(0, sourceCopyId, 0, 1, 0);
    // Isolation type 4 and a single-row read; any non-zero code is treated as a lookup failure.
    int rc = getOneRow(&source, false, -1, 0);
    if (rc != 0) {
        h.m_event.Error(kUpdateCopyTag, "Error retrieving drive pool type for AGC [%d], error [%s]",
                        sourceCopyId, source.getErrorStr(rc));
        setCatalogueError(h, 0x5000002C);
        return false;
    }
    // A source on a NAS pool accepts any default path, so the second lookup is skipped.
    if (source.getDataPtr()->o_drivePoolTypeId == kNasDrivePool) return true;
    MMS2GetDrivePoolInfo pool(nullptr);
    pool.setIsolationType(4);
    pool.setValues(defaultPath.DrivePoolId);
    rc = getOneRow(&pool, false, -1, 0);
    if (rc != 0) {
        h.m_event.Debug("", "Error retrieving Drive Pool info for Drive Pool %d, error = %s",
                        defaultPath.DrivePoolId, pool.getErrorStr(rc));
        setCatalogueError(h, 0x5000002C);
        return false;
    }
    // Non-NAS source with a NAS default path: the code is set directly and no error text is
    // written here.
    if (pool.getDataPtr()->o_drivePoolType == kNasDrivePool) {
        h.m_event.Debug(kUpdateCopyTag,
                        "Select a source copy that has a NAS attached Library as its data path.");
        h.m_errorCode = 0x23000819;
        return false;
    }
    return true;
}

// Never fails the update; it only marks the handler's error as a warning with localized text.
// Policies that use this one as their incremental policy are checked first. When any exist, that
// warning is kept and the check of this policy's own incremental policy (m_ret.archGroup) is
// skipped.
void CopyUpdate::warnOnIncrementalPolicies() {
    EvArchMgrXML& h = m_handler;
    const std::string names = rules::incompatibleIncrementalPolicyUsers(m_policyId);
    if (!names.empty()) {
        char text[1024] = "";
        EvGetLocText(0x230002AF, text, sizeof text, h.m_localeId, names);
        h.m_event.Error(
            kUpdateCopyTag,
            "The storage policies [%s] use this storage policy (id: %d) as an incremental policy and the "
            "datapath configuration is incompatible.",
            names.c_str(), m_policyId);
        h.m_errorType = EvArchMgrXML::kWarningOnly;
        h.m_errorText = text;
        return;
    }
    // Reads the policy row held in m_ret, not the m_policy reloaded by applyDataPaths.
    const ArchGroup_t& policy = m_ret.archGroup;
    if (rules::incrementalPolicyIncompatible(policy)) {
        char text[1024] = "";
        EvGetLocText(0x230002B0, text, sizeof text, h.m_localeId);
        h.m_event.Error(
            kUpdateCopyTag,
            "This storage policy's (id: %d) datapaths are incompatible with those of the configured "
            "incremental policy (id: %d)",
            m_policyId, policy.incrSP);
        h.m_errorType = EvArchMgrXML::kWarningOnly;
        h.m_errorText = text;
    }
}

// The default path is read only after addOrModifyDataPaths has stored the request's paths, so the
// NAS check and scratch pool change act on the path as stored in this transaction.
bool CopyUpdate::applyDataPaths() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    ArchGroup policy(h.m_tran);
    policy.setIsolationType(4);
    policy.setWhere("id = %d", m_policyId);
    int fetched = 0;
    // Only the first matching row is read; a database error stops the update with code 2 and a
    // text naming the policy id.
    const int rc = getNextRow(&policy, &fetched, -1, 0);
    if (rc != 0) {
        h.m_event.Debug(kUpdateCopyTag, "Failed to get information for storage policy[%d] with error[%d, %s]",
                        m_policyId, rc, policy.getErrorStr(rc));
        h.m_errorCode = 2;
        h.m_errorText = "Failed to get information for storage policy [" + std::to_string(m_policyId) +
                        "] due to database error.";
        return false;
    }
    m_policy = *policy.getDataPtr();
    // When the policy has kPolicyWithoutPromotion set, isPrimary is forced to 0 before any later
    // step reads it, so the request cannot make this copy primary.
    if (m_policy.flags & kPolicyWithoutPromotion) copy.isPrimary.set(0);

    bool jobsRunning = false;
    if (!runningJobsAllowDataPaths(jobsRunning)) return false;
    // Gets jobsRunning as adjusted by runningJobsAllowDataPaths, plus the stored copy's
    // destMediaCopyId.
    if (!h.addOrModifyDataPaths(m_policyId, m_copyId, copy.dataPaths, true, jobsRunning,
                                m_ret.oldCopy.destMediaCopyId))
        return false;

    MMDataPathDB dataPaths(m_mmLog);
    MMDataPath_t defaultPath;
    // On failure the data-path layer's last error text and its code are copied into the handler.
    if (const int code = dataPaths.getDefaultCandidate(m_copyId, defaultPath, nullptr); code != 0) {
        h.m_event.Error(kUpdateCopyTag, "Get the default Data Path failed for copy[%d]", m_copyId);
        char text[1025] = "";
        dataPaths.getLastError(text, sizeof text);
        h.m_errorCode = code;
        h.m_errorText = text;
        return false;
    }
    if (!checkNasSource(defaultPath)) return false;

    const long long scratchPool = copy.spareMediaGroup.get().spareMediaGroupId.get();
    // Changes the scratch pool only when the request names a positive pool id that differs from
    // the default path's. Example: with the path on pool 5, a request for 7 moves it, while 5, 0
    // or -1 leave it alone.
    if (defaultPath.SpareGroupId != scratchPool && scratchPool > 0) {
        // The default path is already on the drive pool the request names, or keeps its own when it names
        // none.
        TWMMDBCopyFailover failover;
        // If the copy already has a data path on this drive pool with the requested scratch pool,
        // refuseTakenDataPath answers and the default path is not changed.
        if (failover.getDataPathId(m_copyId, defaultPath.DrivePoolId, static_cast<int>(scratchPool),
                                   nullptr) >= 1)
            return refuseTakenDataPath(static_cast<int>(scratchPool));
        if (const int code = failover.updateCFSpareGroupIdByDPId(defaultPath.DataPathId,
                                                                 static_cast<int>(scratchPool), h.m_tran);
            code != 0) {
            h.m_event.Error(kUpdateCopyTag, "Set Scratch Pool for the default Data Path failed");
            char text[1025] = "";
            failover.getLastError(text, sizeof text);
            h.m_errorCode = code;
            h.m_errorText = text;
            return false;
        }
        // The previous scratch pool id is kept only after the move has been written.
        m_movedFromSpareGroupId = defaultPath.SpareGroupId;
    }
    // Incremental-policy warnings are checked only when data paths were sent and the copy is
    // primary after the promotion rule above.
    if (copy.dataPaths.isSet() && copy.isPrimary.get() == 1) warnOnIncrementalPolicies();
    return true;
}

// Chooses an option for the ArchCanHaveSpooledCopy cursor. Option 1 applies when the request sets
// both retention days and cycles to 0, and the copy is not a snap copy or is being made primary.
// Option 2 applies when the copy stays non-primary, its stored type is 1, and it has associated
// applications or is being made inactive from an active state. Example: days 0 and cycles 0 on a
// non-snap copy gives option 1; days 0 and cycles 1 is not zero retention. With option 0 no query
// is made.
bool CopyUpdate::spoolCopyCheck() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const App::RetentionRules& rules = copy.retentionRules.get();
    const bool zeroRetention = copy.retentionRules.isSet() && rules.retentionDays.isSet() &&
                               rules.retentionDays.get() == 0 && rules.retentionCycles.isSet() &&
                               rules.retentionCycles.get() == 0;
    AMCopyToApplications applications(m_copyId);
    std::vector<ArchCopyToApp_t> current;
    // The association list is read before the option is chosen, so a read failure stops the update
    // even when no check follows.
    if (applications.getApplications(current) != 0) {
        h.m_event.Error(kUpdateCopyTag, "Failed to get applications for copy[%d]", m_copyId);
        setCatalogueError(h, 0x230000C1, m_oldCopyName);
        return false;
    }
    const bool makesPrimary = copy.isPrimary.get() == 1;
    int option = 0;
    if (zeroRetention && (copy.isSnapCopy.get() != 1 || makesPrimary))
        option = 1;
    else if (!makesPrimary && m_oldDescription.copyType.get() == 1 &&
             (!current.empty() || (copy.isActive.get() != 1 && m_ret.oldCopy.isActive != 0)))
        option = 2;
    if (option == 0) return true;

    ArchCanHaveSpooledCopy spool(h.m_tran);
    spool.setValues(m_policyId, option, m_copyId);
    const int rc = getOneRow(&spool, false, -1, 0);
    // The transaction's error text is taken before rc is checked and is passed with each refusal
    // below.
    const std::string dbText = h.m_tran ? h.m_tran->getErrorStr(0) : std::string();
    if (rc != 0) {
        h.m_event.Error(kUpdateCopyTag, "Error in cursor ArchCanHaveSpooledCopy for storage policy [%d]: %s",
                        m_policyId, spool.getErrorStr(rc));
        setCatalogueError(h, 0x23000421, 0, dbText);
        return false;
    }
    const ArchCanHaveSpooledCopy_t& answer = *spool.getDataPtr();
    // A non-zero isOK accepts the copy; failure reasons 103 and 116 get their own catalogue codes,
    // and 103 has a separate code for snap copies.
    if (answer.isOK != 0) return true;
    if (answer.failureReason == 103) {
        if (copy.isSnapCopy.get() == 1)
            setCatalogueError(h, 0x23000800, 0, dbText);
        else
            setCatalogueError(h, 0x23000421, 0, dbText);
        return false;
    }
    if (answer.failureReason == 116) {
        setCatalogueError(h, 0x23000801, 0, dbText);
        return false;
    }
    // A refusal with another reason is still a refusal.
    setCatalogueError(h, 0x23000421, 0, dbText);
    return false;
}

// When the request's association subset names an operation, it is applied. Otherwise, when the
// request names another source copy, the copy's stored associations are added again. Both paths
// end with spoolCopyCheck, so that check sees the associations written here.
bool CopyUpdate::storeAssociations() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    AMCopyToApplications applications(m_copyId);
    std::vector<ArchCopyToApp_t> records;
    // A partial refusal leaves the update going on, with only the handler's warning code and
    // localized text set.
    auto partlyRefused = [&h] {
        char text[1024] = "";
        EvGetLocText(0x50000050, text, sizeof text, h.m_localeId);
        h.m_warningCode = kPartlyRefused;
        h.m_warningText = text;
    };
    if (copy.associations.isSet() && copy.associations.get().operation.isSet()) {
        const App::ArchGroupCopySubset& subset = copy.associations.get();
        const long long operation = subset.operation.get();
        for (const TwEntities::GenericEntity& entity : subset.entities.get()) {
            ArchCopyToApp_t record;
            record.copyId = m_copyId;
            record.clientId = static_cast<int>(entity.clientId.get());
            record.appTypeId = static_cast<int>(entity.appTypeId.get());
            record.instanceId = static_cast<int>(entity.instanceId.get());
            record.backupSetId = static_cast<int>(entity.backupsetId.get());
            record.subclientId = static_cast<int>(entity.subclientId.get());
            record.clientGroupId = static_cast<int>(entity.clientGroupId.get());
            records.push_back(record);
        }
        // An empty subset with operation 3 still gets a record holding only the copy id, so the
        // non-empty test below lets it through to the XML path. An empty subset with any other
        // operation writes nothing.
        if (records.empty() && operation == 3) {
            ArchCopyToApp_t everything;
            everything.copyId = m_copyId;
            records.push_back(everything);
        }
        if (!records.empty()) {
            // Operations 1, 2 and 4 send the built records to modifyAssociations; any other
            // operation sends the serialized subset to addApplicationsFromXML, and the records are
            // not used.
            if (operation == 1 || operation == 2 || operation == 4) {
                // Set to true before the call and handed to it together with the transaction.
                m_associationsChanged = true;
                if (applications.modifyAssociations(records, static_cast<int>(operation),
                                                    m_associationsChanged, h.m_tran) != 0) {
                    h.m_event.Error(kUpdateCopyTag, "Add/Remove Applications Failed for the Copy: %s",
                                    m_oldCopyName.c_str());
                    // Operation 1 failures use the add message; operations 2 and 4 use the other
                    // catalogue code.
                    if (operation == 1)
                        setCatalogueError(h, 0x2300018B, m_oldCopyName);
                    else
                        setCatalogueError(h, 0x23000AFB, m_oldCopyName);
                    return false;
                }
            } else {
                std::string subsetXml;
                if (subset.serialize(subsetXml, false) != 0) {
                    // A subset that cannot be serialized fails with code 187 and a catalogue text,
                    // before anything is written.
                    h.m_errorCode = 187;
                    h.m_errorText = requestframe::catalogueText(0x500000D3, h.m_localeId);
                    return false;
                }
                m_associationsChanged = true;
                const int rc = applications.addApplicationsFromXML(subsetXml, &m_associationsChanged,
                                                                   m_associationEntries, h.m_tran);
                if (rc == kPartlyRefused) {
                    partlyRefused();
                } else if (rc != 0) {
                    h.m_event.Error(kUpdateCopyTag, "add Applications Failed for the Copy: %s",
                                    m_oldCopyName.c_str());
                    setCatalogueError(h, 0x2300018B, m_oldCopyName);
                    return false;
                }
            }
        }
    } else if (namesOtherSourceCopy()) {
        // The stored associations are read and added again. When none are stored, one record
        // holding only the copy id is added instead.
        if (applications.getApplications(records) != 0) {
            h.m_event.Error(kUpdateCopyTag, "Failed to get applications for copy[%d]", m_copyId);
            setCatalogueError(h, 0x230000C1, m_oldCopyName);
            return false;
        }
        if (records.empty()) {
            ArchCopyToApp_t everything;
            everything.copyId = m_copyId;
            records.push_back(everything);
        }
        const int rc = applications.addApplications(records, h.m_tran);
        if (rc == kPartlyRefused) {
            partlyRefused();
        } else if (rc != 0) {
            h.m_event.Error(kUpdateCopyTag, "add Applications Failed for the Copy: %s",
                            m_oldCopyName.c_str());
            setCatalogueError(h, 0x230000C1, m_oldCopyName);
            return false;
        }
    }
    return spoolCopyCheck();
}

// Handles three independent parts in order: the fallen-behind alert, the selective-copy period
// shift, and a switch to the global aux copy's retention. Each part fails with its own error.
bool CopyUpdate::storeAlertSettings() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    // The stored alert row is read first and copied. A field whose state is 2 keeps its stored
    // value. An alert value of 2 keeps the enabled flag, and an alert of 0 leaves all thresholds
    // as stored. Example: stored days 3 with a request of alert 1, daysState 0 and days 5 gives 5.
    if (copy.fallenBehindAlert.isSet()) {
        ArchGetAuxCopyFallenBehindInfo stored(h.m_tran);
        stored.setValues(m_copyId, kCopyEntityType);
        int rc = getOneRow(&stored, false, -1, 0);
        if (rc != 0) {
            h.m_event.Debug("", "Error fetching aux copy fallen behind alert info for AG [%d] AGC [%d]: %s",
                            m_policyId, m_copyId, stored.getErrorStr(rc));
            setCatalogueError(h, 0x50000012);
            return false;
        }
        // The stored values and the fact that they were read are kept on the object.
        m_oldFallenBehind = *stored.getDataPtr();
        m_fallenBehindRead = true;
        ArchGetAuxCopyFallenBehindInfo_t wanted = m_oldFallenBehind;
        const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
        if (alert.alert.get() != 2) wanted.auxCopyAlertEnabled = static_cast<int>(alert.alert.get());
        if (alert.alert.get() != 0) {
            if (alert.daysState.get() != 2) wanted.auxCopyAlertDays = static_cast<int>(alert.days.get());
            if (alert.hoursState.get() != 2) wanted.auxCopyAlertHours = static_cast<int>(alert.hours.get());
            // The size threshold is kept in 64 bits: it is stored whole.
            if (alert.amountState.get() != 2) wanted.auxCopyAlertGB = alert.amountGB.get();
        }
        // A write happens only when at least one of the four fields differs, so an unchanged
        // request touches nothing.
        if (wanted.auxCopyAlertEnabled != m_oldFallenBehind.auxCopyAlertEnabled ||
            wanted.auxCopyAlertDays != m_oldFallenBehind.auxCopyAlertDays ||
            wanted.auxCopyAlertHours != m_oldFallenBehind.auxCopyAlertHours ||
            wanted.auxCopyAlertGB != m_oldFallenBehind.auxCopyAlertGB) {
            ArchSetAuxCopyFallenBehindInfo store(h.m_tran);
            store.setValues(m_copyId, wanted.auxCopyAlertEnabled, wanted.auxCopyAlertDays,
                            wanted.auxCopyAlertHours, wanted.auxCopyAlertGB, kCopyEntityType);
            rc = getOneRow(&store, false, -1, 0);
            // Code 100 from the store call is accepted like success.
            if (rc != 0 && rc != 100) {
                h.m_event.Debug(
                    "", "Error inserting rows into MMEntityProp table  for AG [%d] AGC [%d] Error[%d]",
                    m_policyId, m_copyId, rc);
                setCatalogueError(h, 0x50000012);
                return false;
            }
        }
    }

    const long long shift = copy.selectiveCopyRules.get().periodShift.get();
    // Only a selective copy with a non-zero shift is handled. The shift's absolute value must
    // differ from the current period count. Example: with numPeriod 3, a shift of 3 or -3 is
    // refused and -2 is applied.
    if (m_args.type == kSelectiveCopy && shift != 0) {
        const char* failed =
            "Failed to update number of days/weeks/months to increase or decrease for selective copy job "
            "selection "
            "period.";
        if ((shift < 0 ? -shift : shift) == m_args.numPeriod) {
            h.m_event.Error(
                kUpdateCopyTag,
                "Invalid number of days/weeks/months specified to increase or decrease for selective copy "
                "job selection period. CopyId [%d], Existing Period [%lu], Period to increase/decrease [%d]",
                m_copyId, static_cast<unsigned long>(m_args.numPeriod), static_cast<int>(shift));
            h.m_errorCode = 0x50000012;
            h.m_errorText = failed;
            return false;
        }
        // Only selection types 2 to 4 move the period start time; any other type accepts the shift
        // without a write.
        if (m_args.selectionType >= 2 && m_args.selectionType <= 4) {
            AMSelectiveCopy selective(m_copyId, h.m_tran);
            if (selective.UpdatePeriodStartTime(static_cast<int>(shift)) < 0) {
                h.m_event.Error(
                    kUpdateCopyTag,
                    "Failed to update number of days/weeks/months to increase or decrease for selective "
                    "copy job selection period. CopyId [%d]",
                    m_copyId);
                h.m_errorCode = 0x50000012;
                h.m_errorText = failed;
                return false;
            }
        }
    }

    // Runs when the request marks the copy dependent on a global policy without its own-retention
    // flag, while the stored copy had that flag. Retention is then taken from the global aux copy
    // named by the stored destMediaCopyId.
    if ((m_args.extendedFlags & kDependsOnGlobalPolicy) && !(m_args.extendedFlags & kOwnRetentionFlag) &&
        (m_ret.oldCopy.extendedFlags & kOwnRetentionFlag)) {
        ArchUpdateGACPDependentRetention retention(h.m_tran);
        retention.setValues(m_ret.oldCopy.id, m_ret.oldCopy.destMediaCopyId);
        if (getOneRow(&retention, false, -1, 0) != 0) {
            h.m_event.Error(kUpdateCopyTag, "Unable to update copy[%d] with GACP[%d] defined retention",
                            m_copyId, m_ret.oldCopy.destMediaCopyId);
            setCatalogueError(h, 0x230000C5, m_copyId);
            return false;
        }
        h.m_event.Debug(kUpdateCopyTag, "Using global aux copy [GACP: %d] retention for dependent copy [%d]",
                        m_ret.oldCopy.destMediaCopyId, m_copyId);
    }
    return true;
}

// Unless encryption settings are frozen by a global parameter or the copy depends on a global
// policy, sets the copy's RSA key pair. It then rotates the master key when asked to, and stores
// the region map when the request sets one.
bool CopyUpdate::storeKeysAndRegionMap() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    const char* parameter = "PreventChangesToEncryptionSettings";
    std::string prevent;
    TWGlobalParam global;
    const int rc = global.getProperty(parameter, prevent, nullptr);
    // An undefined parameter leaves prevent empty, which counts as not frozen; any other lookup
    // error fails with code 2.
    if (rc != 0 && rc != TWGlobalParam::kNotDefined) {
        h.m_event.Error(kUpdateCopyTag, "Error: Failed to lookup global param [%s] value. ErrorCode [%d].",
                        parameter, rc);
        h.m_errorCode = 2;
        return false;
    }
    // A value that parses to a non-zero integer freezes the keys. Empty, "0" or non-numeric text
    // do not; for example "1" freezes and "abc" does not.
    const bool keysFrozen = !prevent.empty() && std::strtol(prevent.c_str(), nullptr, 10) != 0;
    // Uses the members m_dedupeFlags and m_extendedFlags, not the request's extended flags read in
    // storeAlertSettings.
    const bool dependent = dependsOnGlobalPolicy(m_dedupeFlags, m_extendedFlags);
    if (!keysFrozen && !dependent) {
        const int result = m_manager.setRsaPairForCopy(m_copyId, m_keyProviderName, h.m_tran);
        // A new pair (result 0) clears rotateMasterKeyUnlessNewPair, so the rotation below happens
        // only if rotateMasterKey also asks for it.
        if (result == 0) {
            copy.encryption.edit().rotateMasterKeyUnlessNewPair.set(0);
        } else if (result != kNothingToDo) {
            // The handler's message and code are built from these arguments before the failure is
            // logged.
            SetEventMsgArgs error;
            error.setErrorCode(result)
                .setOperation(XML_OP_UPDATE_COPY)
                .setSubOperation(XML_SUBOP_SET_COPY_KEY_PAIR)
                .setStoragePolicyName(m_policyName.c_str())
                .setCopyName(m_oldCopyName.c_str())
                .setKeyProviderName(m_keyProviderName.c_str());
            h.setEvMessageAndCodeFromErrorCode(error);
            h.m_event.Error(kUpdateCopyTag,
                            "Error: Failed to set master key for AG [%s] AGC [%s]. ErrorCode [%d].",
                            m_policyName.c_str(), m_oldCopyName.c_str(), result);
            return false;
        }
    }
    const App::CopyEncryption& encryption = copy.encryption.get();
    const bool rotate = (encryption.rotateMasterKey.isSet() && encryption.rotateMasterKey.get() != 0) ||
                        (encryption.rotateMasterKeyUnlessNewPair.isSet() &&
                         encryption.rotateMasterKeyUnlessNewPair.get() != 0);
    // Rotation on a dependent copy is refused before any key call is made.
    if (rotate && dependent) {
        h.m_event.Debug(
            kUpdateCopyTag,
            "Error: Master key rotation is not allowed for dependent copies of global policy. ADVICE: "
            "Rotate key on global deduplication policy.");
        h.m_errorCode = 0x23000BA4;
        return false;
    }
    if (rotate) {
        std::string ignored;
        const int result =
            m_manager.rotateMasterKeyForCopy(m_copyId, m_keyProviderName, ignored, h.m_tran, nullptr, false);
        if (result != 0) {
            SetEventMsgArgs error;
            error.setErrorCode(result)
                .setOperation(XML_OP_UPDATE_COPY)
                .setSubOperation(XML_SUBOP_ROTATE_MASTER_KEYS)
                .setStoragePolicyName(m_policyName.c_str())
                .setCopyName(m_oldCopyName.c_str())
                .setKeyProviderName(m_keyProviderName.c_str());
            h.setEvMessageAndCodeFromErrorCode(error);
            h.m_event.Error(kUpdateCopyTag,
                            "Error: Failed to rotate master key for AG [%d] AGC [%d]. ErrorCode [%d].",
                            m_policyId, m_copyId, result);
            return false;
        }
        // Recorded on the object only after a successful rotation.
        m_masterKeyRotated = true;
    }
    // The region map is written only when the request sets one, and a failure stops the update.
    if (copy.regionMap.isSet() && !h.setCopyAppRegionMap(m_copyId, m_copy)) {
        h.m_event.Error(kUpdateCopyTag, "Error: Failed to set copy app region map for AG [%d] AGC [%d]",
                        m_policyId, m_copyId);
        return false;
    }
    return true;
}

}  // namespace copies
