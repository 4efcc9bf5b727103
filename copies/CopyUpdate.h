// The update of one storage policy copy from its update request, on the handler object that serves the
// request. The phases run in order; each returns false with the handler's error set, and the first that
// does ends the update. The checks run without a transaction; from the storage services on the work is one
// transaction, which the response writer rolls back when an error is set. The copy's audit records are
// written inside it, so the change and its records commit together; the steps after the commit never undo
// the change, and their failures are warnings on it.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "host/log/MMDebug.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/ExtendedRule.h"
#include "managers/PropertyRecords.h"
#include "messages/App/SparseCopyHeader.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/DrivePoolEntity.h"
#include "messages/TwEntities/SpareMediaGroupEntity.h"
#include "rules/HandlerError.h"

class AMAgingRuleExtended;
class EvArchMgrXML;
class VuZezAudit;
namespace App {
class UpdateStoragePolicyCopyReq;
}
namespace rules {
class CopyChangeDescription;
}

namespace copies {

using rules::setCatalogueError;

inline constexpr const char* kUpdateCopyTag = "EvArchMgrXML::updateArchiveGroupCopy";

class CopyUpdate {
  public:
    CopyUpdate(EvArchMgrXML& handler, App::UpdateStoragePolicyCopyReq& request);
    CopyUpdate(const CopyUpdate&) = delete;
    CopyUpdate& operator=(const CopyUpdate&) = delete;

    // Every phase in order: true when the update was committed (possibly with a warning on it).
    bool run();
    // The policy and the copy the request names: a policy id below 1, a policy or a copy that cannot be
    // read is answered as such, before the copy is tested to be the policy's.
    bool readNamedRows();
    // The phases before the transaction: ids, rows, rename, flag words and validation.
    bool checkRequest();
    // The primary-copy rules and the fields of the argument record that the request and the row decide.
    bool fillArguments();
    // New-DDB rules, the stored data path, aging rule and seal-store task.
    bool readStoredSettings();
    // The WORM retention guard, the encryption information and the running-job guard.
    bool guardChange();
    // Provisioning policy, the transaction start and the copy's storage service.
    bool startAndProvision();
    // SILO backup set, seal-store task, resiliency, encryption, selective copy, media refresh, calendar,
    // multiplexing and the data-aging enable time.
    bool completeArguments();
    // The core update call and the deduplication snapshot reset.
    bool updateCopy();
    // The basic aging rule, then the extended retention rules.
    bool storeRetention();
    // Running jobs and data paths, the NAS source check, the scratch pool, incremental policies.
    bool applyDataPaths();
    // Subclient associations and the spool-copy check.
    bool storeAssociations();
    // Fallen-behind alert settings, the selective period shift and the global policy's retention.
    bool storeAlertSettings();
    // Master key pair and rotation, then the region map.
    bool storeKeysAndRegionMap();
    // The media-refresh audit record, the primary switch, the change record, then the commit.
    bool auditAndCommit();
    // After the commit: job re-selection; false with the handler's error when it failed.
    bool reselectJobs();
    // After the commit: the deduplication stores the request's store settings ask for.
    bool updateDedupStores();

    const UpdateArchGroupCopyArgs_t& arguments() const { return m_args; }
    const UpdateArchGroupCopyRet_t& result() const { return m_ret; }
    bool reselectionWanted() const;

  private:
    bool readStoredRow();
    bool wormGuard();
    bool storeExtendedRetention(AMAgingRuleExtended& extended, int lookup);
    bool runningJobsAllowDataPaths(bool& jobsRunning);
    bool checkNasSource(const MMDataPath_t& defaultPath);
    // The refusal of a default data path move onto the drive pool and spare group of another path of the
    // copy.
    bool refuseTakenDataPath(int spareGroupId);
    // The request names a source copy (0 included) other than the stored one; an unnamed one changes nothing.
    bool namesOtherSourceCopy() const;
    void warnOnIncrementalPolicies();
    bool spoolCopyCheck();
    bool switchPrimary();
    bool auditMediaRefresh();
    void describeGeneralSettings(rules::CopyChangeDescription& text);
    void describeRetention(rules::CopyChangeDescription& text);
    void describeWindowFlagsAndAssociations(rules::CopyChangeDescription& text);
    // A step after the commit failed with the handler's error: a warning on the committed update.
    void warnAfterCommit();

    EvArchMgrXML& m_handler;
    App::UpdateStoragePolicyCopyReq& m_request;
    // The copy description (request field 3); the converters take it by pointer reference.
    App::StoragePolicyCopyInfo* m_copy;

    // Ids, names and rows read at the start.
    int m_policyId = 0;
    int m_copyId = 0;
    std::string m_newCopyName;
    std::string m_requestedSpareGroupName;
    // The spare group the request moved the default data path from (0: it moved none), as the path had it
    // after the request's data path changes.
    long long m_movedFromSpareGroupId = 0;
    ArchGroup_t m_policy;
    ArchGroupCopy_t m_old;
    std::string m_oldCopyName;
    std::string m_policyName;

    // Flag words and marks.
    int m_policyFlags = 0;
    int m_copyFlags = 0;
    int m_retentionFlags = 0;
    long long m_extendedFlags = 0;
    int m_dedupeFlags = 0;
    bool m_isPrimary = false;
    bool m_dedupeStoreMarker = false;
    bool m_storeUpdateMarker = false;
    bool m_promoteOption = false;
    bool m_siloBackupSetCreated = false;
    bool m_dataPathsWhileJobsRun = false;
    bool m_associationsChanged = false;
    bool m_masterKeyRotated = false;
    bool m_primarySwitched = false;
    std::string m_keyProviderName;
    bool m_keyProviderChanged = false;

    // What was stored before the update.
    App::StoragePolicyCopyInfo m_oldDescription;
    TwEntities::SpareMediaGroupEntity m_oldSpareGroup;
    TwEntities::DrivePoolEntity m_oldDrivePool;
    std::string m_oldLibraryName;
    App::SparseCopyHeader m_oldSelective;
    ArchSelectiveCopy_t m_oldSelectiveRow;  // as stored before the update
    struct AgingValues {
        bool read = false;
        long long days = 0;
        long long cycles = 0;
        int jobs = 0;
        long long weekStart = 0;
        long long monthStart = 0;
        long long yearStart = 0;
        long long minutesSinceDayStarts = 0;
        int flags = 0;
        long long archiverDays = 0;
    } m_oldAging;
    ArchTask_t m_sealStoreTask;
    bool m_mediaRefreshRowRead = false;
    ArchCopyMediaRefreshProp_t m_oldMediaRefresh;
    bool m_fallenBehindRead = false;
    ArchGetAuxCopyFallenBehindInfo_t m_oldFallenBehind;
    std::list<EXTENDED_Rule_t> m_oldExtendedRules;
    std::list<EXTENDED_Rule_t> m_newExtendedRules;
    std::vector<std::string> m_enableTimeTexts = std::vector<std::string>(4);
    std::vector<ArchCopyToAppInsertXML_t> m_associationEntries;

    // The error of a refused primary switch, answered as a warning once the update is committed.
    long long m_switchErrorCode = 0;
    std::string m_switchErrorText;
    bool m_switchFailed = false;
    std::string m_warning;  // the warning answered so far, after the commit

    UpdateArchGroupCopyArgs_t m_args;
    UpdateArchGroupCopyRet_t m_ret;
    MMDebug m_mmLog;
    ArchiveManagerKH m_manager{nullptr};
    AuxCopyPruneManager m_pruneManager;
};

}  // namespace copies
