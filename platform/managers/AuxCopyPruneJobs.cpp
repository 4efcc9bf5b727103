// The job operations of the prune manager: each works on the copy's rows of the job in the job data
// (JMJobDatastats), on the thread's connection, so a caller's open transaction holds them.
#include "Db/Proc/archPinJobsOnCopy.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"

using archdb::DbRow;
using archdb::DbValue;

namespace {

// Read, update and delete share this filter so they reach the same rows; ?3 = 0 makes zonera 0
// match every zonera, e.g. rows of zoneras 3 and 5 alike.
constexpr const char* kJobOnCopyWhere = " WHERE jobId = ?1 AND archGrpCopyId = ?2 AND (?3 = 0 OR zoneraId = ?3)";

// The binds fill ?1 jobId, ?2 copyId and ?3 zoneraId in that order; any further binds start at ?4.
std::vector<DbValue> jobOnCopyKey(long long jobId, int copyId, int zoneraId) {
    return {DbValue::integer(jobId), DbValue::integer(copyId), DbValue::integer(zoneraId)};
}

// The copy's row of the job: 0 with its status and pin, kJobNotOnCopy, or kDbError.
int readJobOnCopy(long long jobId, int copyId, int zoneraId, long long& status, bool& pinned) {
    std::vector<DbRow> rows;
    std::string error;
    if (hostdb::query(std::string("SELECT status, pinned FROM JMJobDatastats") + kJobOnCopyWhere,
                      jobOnCopyKey(jobId, copyId, zoneraId), rows, error))
        return amresult::kDbError;
    if (rows.empty()) return jobop::kJobNotOnCopy;
    // With zonera 0 matching several rows, only the first row the query returns supplies the
    // status and pin.
    status = rows[0][0].asInt();
    pinned = rows[0][1].asInt() != 0;
    return 0;
}

// The assignment text is spliced into the UPDATE, and its placeholders must start at ?4 to match
// `more`, e.g. "status = ?4" with more {104}.
int updateJobOnCopy(const char* assignment, long long jobId, int copyId, int zoneraId, std::vector<DbValue> more = {}) {
    std::vector<DbValue> binds = jobOnCopyKey(jobId, copyId, zoneraId);
    binds.insert(binds.end(), more.begin(), more.end());
    std::string error;
    return hostdb::execute(std::string("UPDATE JMJobDatastats SET ") + assignment + kJobOnCopyWhere, binds, error)
               ? amresult::kDbError
               : 0;
}

}  // namespace

// Deletes every row that matches, which means all zoneras when zoneraId is 0; the unnamed
// arguments are ignored.
int AuxCopyPruneManager::deleteJobCopy(long long jobId, int zoneraId, int copyId, bool, int, DBtran*) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::deleteJobCopy", forced)) return forced;
    long long status = 0;
    bool pinned = false;
    if (int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned)) return rc;
    // A pinned row blocks the deletion, and nothing is removed.
    if (pinned) return jobop::kPinned;
    std::string error;
    return hostdb::execute(std::string("DELETE FROM JMJobDatastats") + kJobOnCopyWhere, jobOnCopyKey(jobId, copyId, zoneraId),
                           error)
               ? amresult::kDbError
               : 0;
}

int AuxCopyPruneManager::markJobBadOnCopy(long long jobId, int zoneraId, int copyId, DBtran*, int) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::markJobBadOnCopy", forced)) return forced;
    long long status = 0;
    bool pinned = false;
    if (int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned)) return rc;
    // The read only turns a missing row into kJobNotOnCopy; a pinned job is still marked bad.
    return updateJobOnCopy("status = ?4", jobId, copyId, zoneraId, {DbValue::integer(jobop::kBadJobStatus)});
}

int AuxCopyPruneManager::markJobGoodOnCopy(long long jobId, int zoneraId, int copyId, DBtran*) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::markJobGoodOnCopy", forced)) return forced;
    long long status = 0;
    bool pinned = false;
    if (int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned)) return rc;
    // Only a bad status is returned to 100; any other status, e.g. 0, is left alone and 0 is
    // returned.
    if (status != jobop::kBadJobStatus) return 0;
    return updateJobOnCopy("status = 100", jobId, copyId, zoneraId);
}

int AuxCopyPruneManager::allowJobForCopy(long long jobId, int zoneraId, int copyId, bool recopy, DBtran*) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::allowJobForCopy", forced)) return forced;
    long long status = 0;
    bool pinned = false;
    const int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned);
    // An existing row is re-enabled, and a recopy also sets status 0 so the copy takes the job
    // again.
    if (rc == 0)
        return updateJobOnCopy(recopy ? "disabled = 0, status = 0" : "disabled = 0", jobId, copyId, zoneraId);
    // Only the no-row case goes on to create a row; database errors stop here.
    if (rc != jobop::kJobNotOnCopy) return rc;
    // The copy takes the job from the data its policy holds of it: a row to be copied.
    std::string error;
    std::vector<DbRow> source;
    // The source is any row of the job in the copy's policy, found through archGroupCopy, with the
    // same zonera filter.
    if (hostdb::query("SELECT J.appId, J.archGrpId, J.zoneraId, J.dataType FROM JMJobDatastats J JOIN archGroupCopy "
                      "C ON C.archGroupId = J.archGrpId WHERE C.id = ?2 AND J.jobId = ?1 AND (?3 = 0 OR "
                      "J.zoneraId = ?3) LIMIT 1",
                      jobOnCopyKey(jobId, copyId, zoneraId), source, error))
        return amresult::kDbError;
    if (source.empty()) return jobop::kNoJobToAllow;
    // The new row takes its app, policy, zonera and data type from the source and starts at status
    // 0, so with zonera 0 it gets the source row's zonera.
    return hostdb::execute("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, zoneraId, "
                           "dataType) VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)",
                           {DbValue::integer(jobId), source[0][0], source[0][1], DbValue::integer(copyId),
                            source[0][2], source[0][3]},
                           error)
               ? amresult::kDbError
               : 0;
}

int AuxCopyPruneManager::disallowJobForCopy(long long jobId, int zoneraId, int copyId, DBtran*, bool, int) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::disallowJobForCopy", forced)) return forced;
    long long status = 0;
    bool pinned = false;
    if (int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned)) return rc;
    // Statuses 100 to 103 count as copied and leave disabled unset; the bad status 104 lies
    // outside that range, so a bad job can still be disallowed.
    if (status >= 100 && status <= 103) return jobop::kAlreadyCopied;
    return updateJobOnCopy("disabled = 1", jobId, copyId, zoneraId);
}

// Pairs each job with the zonera at the same index and uses 0 where the zonera list is shorter,
// e.g. jobs {7, 8} with zoneras {2} give (7, 2) and (8, 0).
int AuxCopyPruneManager::pinOrUnpinJobsOnCopy(const std::vector<long long>& jobIds,
                                              const std::vector<int>& zoneraIds, int copyId, bool pin,
                                              long long pinTime, int userId) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::pinOrUnpinJobsOnCopy", forced)) return forced;
    std::vector<PinJobInfo> jobs;
    for (size_t i = 0; i < jobIds.size(); ++i)
        jobs.push_back({jobIds[i], i < zoneraIds.size() ? zoneraIds[i] : 0, copyId});
    ArchPinJobsOnCopy procedure(nullptr);
    procedure.setValues(pin ? 1 : 0, pinTime, userId, pinJobsXml(jobs).c_str());
    // A failed procedure call is logged and returned as kDbError; otherwise the procedure's own
    // r_retVal is the result.
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_log.Error("AuxCopyPruneManager::pinOrUnpinJobsOnCopy", "The pin procedure failed: %s",
                    procedure.getErrorStr(rc));
        return amresult::kDbError;
    }
    return procedure.getDataPtr()->r_retVal;
}

// Checks that the job has a row on the copy, then collects the later dependent backups through a
// separate ArchiveManagerKH; it has no forced-result check of its own.
int AuxCopyPruneManager::backupCycleOnCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId,
                                           int copyId) {
    long long status = 0;
    bool pinned = false;
    if (int rc = readJobOnCopy(jobId, copyId, zoneraId, status, pinned)) return rc;
    GetFullCycleByJobArgs_t args;
    args.jobId = jobId;
    GetFullCycleByJobRet_t later;
    ArchiveManagerKH manager(nullptr);
    const int rc = manager.getDependentBackups(&args, &later);
    // kNoRow from the lookup means there are no later jobs, leaving the job alone in the cycle;
    // any other error becomes kDbError.
    if (rc != 0 && rc != amresult::kNoRow) return amresult::kDbError;
    cycle.jobs.clear();
    // The cycle begins with the job itself, followed by the later jobs in the order the lookup
    // returned them.
    cycle.jobs.emplace_back().jobId = jobId;
    for (const BackupCycleJobListEl_t& job : later.jobs) cycle.jobs.push_back(job);
    cycle.appTypeId = later.appTypeId;
    return 0;
}

int AuxCopyPruneManager::markBackupBadByJobCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId,
                                                int copyId, bool, int) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::markBackupBadByJobCopy", forced)) return forced;
    if (int rc = backupCycleOnCopy(cycle, jobId, zoneraId, copyId)) return rc;
    DBtran unit;
    if (unit.startTran()) return amresult::kDbError;
    for (const BackupCycleJobListEl_t& job : cycle.jobs)
        if (updateJobOnCopy("status = ?4", job.jobId, copyId, 0, {DbValue::integer(jobop::kBadJobStatus)})) {
            unit.rollbackTran();
            cycle.jobs.clear();
            return amresult::kDbError;
        }
    return unit.commitTran() ? amresult::kDbError : 0;
}

int AuxCopyPruneManager::pruneBackupByJobCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId,
                                              int copyId, bool, int) {
    if (int forced; managers::forcedResult("AuxCopyPruneManager::pruneBackupByJobCopy", forced)) return forced;
    if (int rc = backupCycleOnCopy(cycle, jobId, zoneraId, copyId)) return rc;
    std::vector<DbValue> binds{DbValue::integer(copyId)};
    std::string ids;
    for (const BackupCycleJobListEl_t& job : cycle.jobs) {
        // Placeholders are numbered from ?2 because ?1 is the copy: three jobs give "?2, ?3, ?4",
        // with each number taken before its bind is pushed.
        ids += (ids.empty() ? "?" : ", ?") + std::to_string(binds.size() + 1);
        binds.push_back(DbValue::integer(job.jobId));
    }
    std::vector<DbRow> pinned;
    std::string error;
    if (hostdb::query("SELECT COUNT(*) FROM JMJobDatastats WHERE archGrpCopyId = ?1 AND pinned <> 0 AND jobId IN (" +
                          ids + ")",
                      binds, pinned, error))
        return amresult::kDbError;
    // One pinned job in the cycle blocks the whole prune, so nothing is deleted and cycle is
    // cleared.
    if (pinned[0][0].asInt() > 0) {
        cycle.jobs.clear();
        return jobop::kPinned;
    }
    // The deletion covers every zonera of each job in the cycle.
    if (hostdb::execute("DELETE FROM JMJobDatastats WHERE archGrpCopyId = ?1 AND jobId IN (" + ids + ")", binds,
                        error)) {
        cycle.jobs.clear();
        return amresult::kDbError;
    }
    return 0;
}
