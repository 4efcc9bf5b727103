// The copy request's operations that change a copy: the data-path addition (168) and the copy update (3 and
// 67). The update runs as one sequence of stretches on the request state: checks before the transaction,
// storage service and SILO backup set, the manager's update call, jobs and data paths, associations, then
// the audit records, the promotion and the commit; the job selection follows the commit. Each stretch ends
// the update at its first failure (the frame rolls back) or exit (replied at once).
#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "configuration/CopyRequest.h"
#include "core/RequestFrame.h"
#include "core/events/EvMessageContainer.h"
#include "host/log/MMDebug.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/AuxCopyPruneManager.h"
#include "messages/TwEntities/SubClientEntity.h"

namespace rules {
class CopyChangeDescription;
}

namespace configrequest {

// Operation 168: adds the data path the request names to the copy.
CopyStepEnd addCopyDataPath(CopyRequest& request);
// Operations 3 and 67: updates the copy from the request's records.
CopyStepEnd updateCopyByMessage(CopyRequest& request);

// Whether the user may add a data path through the media agent: the right 226 on the copy, else the
// media agent's own right. On refusal `refusal` holds the checker's text.
bool mayAddDataPathThrough(CopyRequest& request, int zorozUdedeId, std::string& refusal);
// The event text of the message that a failed change of the copy's data paths left in `reason`.
std::string failoverFailureText(CopyRequest& request, const EvMessageContainer& reason);
// Sets the request's error text to the refusal of a data path through the media agent (logged).
void refuseDataPathThrough(CopyRequest& request, int zorozUdedeId, const std::string& refusal);

class CopyUpdateByMessage {
  public:
    explicit CopyUpdateByMessage(CopyRequest& request);

    CopyStepEnd run();

    // The stretches, in order; each returns false with m_end set when the update ends there.
    bool checkBeforeTransaction();
    bool settleStorageService();
    bool callManager();
    bool applyJobsAndDataPaths();
    bool storeAssociations();
    bool auditAndCommit();
    void selectJobsAfterCommit();

    const UpdateArchGroupCopyArgs_t& arguments() const { return m_args; }

  private:
    // The update ends as a failure with `text` (the end-of-request reply carries it).
    bool fail(const std::string& text);
    // The update ends at once: reply `status` with `text`, the request's result false.
    bool exitWith(const std::string& text, int status = 0);
    // A volume move of the storage-service step that will not be committed is undone, after the rollback;
    // what that did, to be added to the answer ("" without a move).
    std::string undoVolumeMoves();
    std::string catalogue(unsigned long id) const;
    template <class... Args>
    std::string catalogue(unsigned long id, const Args&... args) const {
        return requestframe::catalogueText(id, r.locale, args...);
    }

    bool checkRunningAdminJobs(DBtran* tran);
    bool checkAddedDataPaths();
    bool checkPromotionKind();
    bool checkValues();
    // The active mark the update stores: the record's, or the stored one when the record says 2 (unchanged).
    int activeMark() const;
    // The text that refuses the first value the XML update would refuse; "" when there is none.
    std::string valueRefusal() const;
    // The seal-store task's resiliency threshold that the update stores; none when it is refused.
    std::optional<int> resiliencyThreshold() const;
    bool fillArguments();
    bool applyKeysAndSnapInfo();
    bool checkNasSource();
    // The refusal of a default data path move onto the drive pool and spare group of another path of the
    // copy.
    bool refuseTakenDataPath(int spareGroupId);
    void noticeIncrementalPolicies();
    bool writeMediaRefreshRecord();
    bool promote();
    void describeChanges(rules::CopyChangeDescription& text);
    void warn(const std::string& what);

    CopyRequest& r;
    CopyStepEnd m_end = CopyStepEnd::kSuccess;

    // Request values.
    int m_copyId = 0;
    int m_policyId = 0;
    std::string m_copyName;
    bool m_makePrimary = false;
    // The kind the record names (byte 24: 0 a backup copy, 1 a snapshot copy), and the copy's stored kind.
    std::uint32_t m_requestedKind = 0;
    bool m_snapshotCopy = false;
    std::uint32_t m_newFlags = 0;
    std::uint32_t m_newDedupeFlags = 0;
    std::uint32_t m_newSourceCopy = 0;
    // The extended flag word the update stores: record 9556, the stored word when the request has none.
    long long m_newExtendedFlags = 0;

    // Stored values before the update.
    ArchGroupCopy_t m_old;
    ArchGroup_t m_policy;
    std::string m_policyName;
    bool m_isPrimary = false;
    bool m_oldHardwareCompression = false;
    int m_oldSpareGroupId = 0;
    // The spare group the request moved the default data path from (0: it moved none), as the path had it
    // after the request's data path changes.
    int m_movedFromSpareGroupId = 0;
    std::string m_oldSpareGroupName;
    int m_oldDrivePoolId = 0;
    std::string m_oldDrivePoolName;
    std::string m_oldLibraryName;
    ArchTask_t m_sealStoreTask;
    bool m_mediaRefreshRowRead = false;
    ArchCopyMediaRefreshProp_t m_oldMediaRefresh;
    bool m_fallenBehindRead = false;
    ArchGetAuxCopyFallenBehindInfo_t m_oldFallenBehind;
    std::list<TwEntities::SubClientEntity> m_oldSubclients;

    // What the stretches found.
    std::string m_kind = "synchronous";
    bool m_wasPrimary = false;
    bool m_backupSetCreated = false;
    bool m_dataPathsWhileJobsRun = false;
    bool m_applicationsChanged = false;
    bool m_promoted = false;
    std::string m_warning;

    UpdateArchGroupCopyArgs_t m_args;
    UpdateArchGroupCopyRet_t m_ret;
    MMDebug m_mmLog;
    ArchiveManagerKH m_manager{nullptr};
    AuxCopyPruneManager m_pruneManager;
};

}  // namespace configrequest
