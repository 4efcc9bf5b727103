// What follows when a storage policy's content-indexing cloud changes: its entity-extraction associations
// move to the new cloud, and its partially indexed jobs are picked again after their old index data is
// deleted.
#include <string>
#include <vector>

#include "Db/Proc/ArchUpdateSPEEAssoc.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "core/support/VuZezAudit.h"
#include "db/DBtable.h"
#include "host/log/EvEvent.h"
#include "managers/AMContentIndexingProp.h"
#include "managers/ArchiveManagerKH.h"

namespace {

// The bit of a job's flags that selects the job in markPartialCIStatusToPick; a job without it is
// passed over untouched.
constexpr long long kPartialIndex = 0x20;
// Content-indexing flag value written for each selected job, and only after that job's old index
// data is pruned.
constexpr int kPicked = 16;
// Audit operation id of the single record written for all the jobs that were marked.
constexpr std::int32_t kPickedOperation = 0x5400001c;
// Audit parameter under which the comma-separated list of marked job ids is recorded.
constexpr std::int32_t kJobListParam = 0x55000003;

// Builds a comma-separated id list: adding 7 and then 9 gives "7, 9". The separator goes in only
// before the second and later ids, so the list stays empty until an id is added.
void appendId(std::string& list, int id) {
    if (!list.empty()) list += ", ";
    list += std::to_string(id);
}

}  // namespace

// Runs the association procedure in the caller's transaction, so its change is kept or rolled back
// together with the caller's work. The user id is narrowed to int for the procedure.
int EvArchMgr::handleExtractionEntitiesAssoc(int oldCloudId, int newCloudId, unsigned long userId,
                                             DBtran* tran) {
    static constexpr const char* kTag = "EvArchMgr::handleExtractionEntitiesAssoc";
    EvEvent log;
    log.DebugLvl(4, kTag,
                 "Handle Extraction Entities associations for oldCloudId [%d], newCloudId [%d], userId [%lu]",
                 oldCloudId, newCloudId, userId);
    ArchUpdateSPEEAssoc assoc(tran);
    assoc.setValues(static_cast<int>(userId), oldCloudId, newCloudId);
    int result = getOneRow(&assoc, false, -1, 0);
    // A result of 100 (no row came back) counts as success, so only other nonzero codes are logged
    // and returned.
    if (result == 100) result = 0;
    if (result != 0)
        log.DebugLvl(0, kTag,
                     "Failed to set entity extractionn association for new cloud. [%d], ErrorCode[%d:%s] ",
                     newCloudId, result, assoc.getErrorStr(result));
    log.DebugLvl(4, kTag, "Completed.");
    return result;
}

// The second parameter is not used. Every partial job gets a transaction of its own below, so a
// job that fails does not undo jobs already committed.
int EvArchMgr::markPartialCIStatusToPick(int policyId, int, unsigned long userId) {
    static constexpr const char* kTag = "EvArchMgr::markPartialCIStatusToPick";
    EvEvent log;
    log.DebugLvl(4, kTag, "Starting to mark partial CI status to pick for jobs indexed using FAST engine.");
    AMContentIndexingProp props(nullptr);
    ArchiveManagerKH manager(nullptr);
    GetJobListByPolicyArgs_t args;
    GetJobListByPolicyRet_t ret;
    args.archGroupId = policyId;
    args.selectorD = 0;
    int result = manager.getJobListByPolicy(&args, &ret);
    // When the job list cannot be read, no job is pruned or marked and the lookup's code is
    // returned.
    if (result != 0) {
        log.Error(kTag, "Failed to get JobList By Policy for archive group [%lu]. Error [%d]",
                  static_cast<unsigned long>(policyId), result);
        log.DebugLvl(4, kTag, "Completed.");
        return result;
    }
    std::string marked, markFailed, pruneFailed;
    for (const BkpInfoListEl_t& job : ret.jobs) {
        if (!(job.flags & kPartialIndex)) continue;
        // Each job loses its old index and is picked again together, or neither: a job whose index was
        // deleted without being picked again would never be indexed again.
        DBtran jobTran(false);
        jobTran.startTran();
        if (int rc = props.pruneContentIndex({ArchiveJobId_t{job.zoneraId, job.jobId}}, 1)) {
            // result keeps the code of the latest failing job, and a later success does not clear
            // it, so the caller sees a failure if any job failed.
            result = rc;
            appendId(pruneFailed, job.jobId);
            log.Error(kTag, "Failed to prune old data from FAST engine for partial jobid [%d]. Error [%d].",
                      job.jobId, rc);
            jobTran.rollbackTran();
            continue;
        }
        // Reached only after the prune succeeded; a failure here rolls back that job's prune as
        // well.
        if (int rc = props.setContentIndexingFlag(job.jobId, job.zoneraId, kPicked, nullptr)) {
            result = rc;
            appendId(markFailed, job.jobId);
            log.Error(kTag, "Failed to mark partial jobid [%d] as pick. Error [%d]", job.jobId, rc);
            jobTran.rollbackTran();
            continue;
        }
        jobTran.commitTran(false);
        appendId(marked, job.jobId);
        log.DebugLvl(4, kTag, "Marked partial CI status to pick for job Id [%d].", job.jobId);
    }
    // One audit record for the policy lists every job marked; none is written when no job was
    // marked.
    if (!marked.empty()) {
        VuZezAudit audit(nullptr);
        EvMessageContainer message;
        audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
        audit.setGUIAuditOperation(kPickedOperation, static_cast<std::int32_t>(userId));
        addAuditParam(audit, message, kJobListParam, marked.c_str());
        audit.guiAudit(0);
        log.DebugLvl(4, kTag, "Successfully marked partial CI status to pick for jobs [%s].", marked.c_str());
    }
    if (!markFailed.empty())
        log.DebugLvl(4, kTag, "Failed to mark partial CI status to pick for jobs [%s].", markFailed.c_str());
    if (!pruneFailed.empty())
        log.DebugLvl(4, kTag, "Failed to prune CI partial jobs [%s].", pruneFailed.c_str());
    log.DebugLvl(4, kTag, "Completed.");
    return result;
}
