/*
 * Records how far archive (verification) checks of jobs on copies have got.
 * UpdateArchiveCheckStatus hands the copy and the check job to the shared admin-job progress
 * writer. SetArchiveCheckStatusByJob stores one job's check state on one copy in
 * JMJobArchiveCheck. Both let a forced test result short-cut the call first.
 * SetArchiveCheckStatusByJob then reads the current state and the job's presence on the copy in
 * one query, and rewrites the row only when the state differs.
 */
#include "managers/ArchiveCheckManager.h"

#include "managers/AdminJobProgress.h"
#include "host/settings/HostTableAccess.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"

int ArchiveCheckManager::UpdateArchiveCheckStatus(int, int copyId, int archiveCheckJobId, int) {
    if (int forced; managers::forcedResult("ArchiveCheckManager::UpdateArchiveCheckStatus", forced))
        return forced;
    return managers::applyAdminJobProgress(copyId, archiveCheckJobId);
}

int ArchiveCheckManager::SetArchiveCheckStatusByJob(long long jobId, long long zoneraId, long long copyId,
                                                    int state, bool& changed) {
    using archdb::DbValue;
    // Cleared before anything else, so a forced result, a database error or an unchanged state all
    // leave it false.
    changed = false;
    if (int forced; managers::forcedResult("ArchiveCheckManager::SetArchiveCheckStatusByJob", forced))
        return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // One row with two columns: the stored state (0 when the job has no JMJobArchiveCheck row on
    // the copy) and the count of the job's JMJobDatastats rows on the copy. zoneraId 0 counts the
    // rows of every zone; any other value counts only that zone's rows.
    if (hostdb::query("SELECT IFNULL((SELECT state FROM JMJobArchiveCheck WHERE jobId = ?1 AND archGrpCopyId = "
                      "?2), 0), (SELECT COUNT(*) FROM JMJobDatastats WHERE jobId = ?1 AND archGrpCopyId = ?2 AND "
                      "(?3 = 0 OR zoneraId = ?3))",
                      {DbValue::integer(jobId), DbValue::integer(copyId), DbValue::integer(zoneraId)}, rows, error))
        return amresult::kDbError;
    if (rows[0][1].asInt() == 0) return jobop::kJobNotOnCopy;
    // An equal state returns without writing. Asking for state 0 for a job with no row also ends
    // here, because IFNULL reads the missing row as 0.
    if (rows[0][0].asInt() == state) return 0;
    const std::vector<DbValue> key{DbValue::integer(jobId), DbValue::integer(copyId), DbValue::integer(state)};
    // The row is replaced by a delete followed by an insert with the same bound values. A failure
    // of either returns kDbError with changed still false.
    if (hostdb::execute("DELETE FROM JMJobArchiveCheck WHERE jobId = ?1 AND archGrpCopyId = ?2 AND ?3 = ?3", key,
                        error) ||
        hostdb::execute("INSERT INTO JMJobArchiveCheck (jobId, archGrpCopyId, state) VALUES (?1, ?2, ?3)", key,
                        error))
        return amresult::kDbError;
    changed = true;
    return 0;
}
