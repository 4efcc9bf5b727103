/*
 * Handles the prune manager's copy-level work: checking that a copy belongs to a policy, finding
 * the copy's running aux copy and archive check jobs, and applying the progress of an aux copy.
 * Each method first returns a forced result when one is set under its name.
 */
#include "managers/AuxCopyPruneManager.h"

#include "managers/AdminJobProgress.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

int AuxCopyPruneManager::updateAuxCopyPrune(int archGroupId, int copyId, int copyFlags, int calendarId,
                                            DBtran* tran) {
    // The call is logged before the forced-result check, so forced calls are logged too.
    m_log.Debug("AuxCopyPruneManager::updateAuxCopyPrune",
                "Selecting the jobs of copy [%d] of storage policy [%d], flags [%d], calendar [%d]", copyId,
                archGroupId, copyFlags, calendarId);
    if (int forced; managers::forcedResult("AuxCopyPruneManager::updateAuxCopyPrune", forced)) return forced;
    ArchGroupCopy_t copy;
    std::string error;
    int rc = managers::readCopyRow(copyId, copy, tran, error);
    // A copy that belongs to another policy is reported as kCopyNotFound, just like a missing
    // copy.
    if (rc == 100 || (rc == 0 && copy.archGroupId != archGroupId)) return amresult::kCopyNotFound;
    return rc ? amresult::kDbError : amresult::kOk;
}

int AuxCopyPruneManager::hasRunningAdminJob(int archGroupId, int copyId, int& auxCopyJobId,
                                            int& archiveCheckJobId) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::hasRunningAdminJob", forced)) return forced;
    // A failed aux copy lookup returns before the archive check lookup, leaving archiveCheckJobId
    // unset.
    if (int rc = managers::runningAdminJob(archGroupId, copyId, managers::kAuxCopyJob, auxCopyJobId))
        return rc;
    return managers::runningAdminJob(archGroupId, copyId, managers::kArchiveCheckJob, archiveCheckJobId);
}

int AuxCopyPruneManager::markCopiedJobCopies(int, int, int copyId, int auxCopyJobId) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::markCopiedJobCopies", forced)) return forced;
    // The first two arguments are ignored; only the copy and the aux copy job are used.
    return managers::applyAdminJobProgress(copyId, auxCopyJobId);
}
