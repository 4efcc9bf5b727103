/*
 * Connects admin job bookkeeping with per-copy job data. runningAdminJob looks up the running job
 * of a kind in JMRunningJobs. applyAdminJobProgress, inside a transaction of its own, copies each
 * job's status from JMAdminJobProgress into JMJobDatastats and then deletes those progress rows.
 */
#include "managers/AdminJobProgress.h"

#include "db/DBtable.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ManagerResults.h"
#include "managers/tables/JMRunningJobs.h"

namespace managers {

int runningAdminJob(int archGroupId, int copyId, AdminJobKind kind, int& jobId) {
    jobId = 0;
    JMRunningJobs jobs(nullptr);
    jobs.setIsolationType(4);
    jobs.setWhere("archGrpId = %d AND copyId = %d AND status = %d AND opType = %d", archGroupId, copyId,
                  amresult::kJobRunning, static_cast<int>(kind));
    // Rows are ordered by jobId, so when several jobs match, the lowest jobId is returned.
    jobs.setOrderBy("jobId");
    const int rc = getOneRow(&jobs, false, -1, 0);
    if (rc == 0) jobId = jobs.getDataPtr()->jobId;
    // No running job is not an error: 100 becomes 0 with jobId left at 0. On a database error
    // jobId is also 0.
    return rc == 100 ? 0 : rc;
}

int applyAdminJobProgress(int copyId, int adminJobId) {
    DBtran tran;
    if (int rc = tran.startTran()) return rc;
    std::string error;
    const std::vector<archdb::DbValue> keys = {archdb::DbValue::integer(copyId),
                                               archdb::DbValue::integer(adminJobId)};
    // The IN filter limits the update to jobs that have a progress row. Without it, the correlated
    // subquery would set status to NULL for every other job of the copy.
    if (int rc =
            hostdb::execute("UPDATE JMJobDatastats SET status = (SELECT p.status FROM JMAdminJobProgress p "
                            "WHERE p.copyId = ?1 AND p.adminJobId = ?2 AND p.jobId = JMJobDatastats.jobId) "
                            "WHERE archGrpCopyId = ?1 AND jobId IN (SELECT jobId FROM JMAdminJobProgress "
                            "WHERE copyId = ?1 AND adminJobId = ?2)",
                            keys, error))
        return rc;
    // The delete runs after the update, which still reads these rows, and both are committed
    // together.
    if (int rc = hostdb::execute("DELETE FROM JMAdminJobProgress WHERE copyId = ?1 AND adminJobId = ?2", keys,
                                 error))
        return rc;
    return tran.commitTran();
}

}  // namespace managers
