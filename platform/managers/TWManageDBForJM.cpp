/*
 * Answers the job manager's questions about running jobs by reading JMRunningJobs, and about
 * completed backups by reading JMJobDatastats. The backup questions go through runningBackup,
 * which stops at the first matching row, while the admin job question walks every matching row to
 * collect their ids. Each method first asks managers::forcedResult, so a test can decide the
 * answer.
 */
#include "managers/TWManageDBForJM.h"

#include <algorithm>

#include "managers/ApplicationId.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "managers/tables/JMRunningJobs.h"

namespace {

// 0 with `found` when a running backup matches the condition, else the database's code.
int runningBackup(JMRunningJobs& jobs, bool& found) {
    // Reads with isolation type 4 and at most one row; 0 from getOneRow means a row matched, and
    // 100, meaning none, is turned into 0 with found false.
    jobs.setIsolationType(4);
    jobs.setTop(1);
    const int rc = getOneRow(&jobs, false, -1, 0);
    found = rc == 0;
    return rc == 100 ? 0 : rc;
}

}  // namespace

bool TWManageDBForJM::areBackupsRunningForSubClient(const ApplicationId& subclient, bool, bool,
                                                    DBtran* tran) {
    if (int forced; managers::forcedResult("TWManageDBForJM::areBackupsRunningForSubClient", forced))
        return forced != 0;
    JMRunningJobs jobs(tran);
    // Only running jobs of the subclient's appId count; waiting jobs do not.
    jobs.setWhere("appId = %d AND status = %d", static_cast<int>(subclient.getAppId()),
                  amresult::kJobRunning);
    bool found = false;
    // A read error gives true, the same as a found row.
    return runningBackup(jobs, found) != 0 || found;
}

bool TWManageDBForJM::areBackupJobsRunningForArchGroup(unsigned long archGroupId, bool& running, DBtran* tran,
                                                       bool, int, std::string* text) {
    // A forced 0 does not answer; the real query still runs.
    if (int forced;
        managers::forcedResult("TWManageDBForJM::areBackupJobsRunningForArchGroup", forced) && forced != 0) {
        if (text) *text = "forced";
        return false;
    }
    JMRunningJobs jobs(tran);
    // appId > 0 selects jobs of subclients.
    jobs.setWhere("archGrpId = %d AND appId > 0 AND status = %d", static_cast<int>(archGroupId),
                  amresult::kJobRunning);
    bool found = false;
    if (int rc = runningBackup(jobs, found)) {
        if (text) *text = jobs.getErrorStr(rc);
        return false;
    }
    running = found;
    return true;
}

bool TWManageDBForJM::areAdminJobsRunningForArchGroupCopy(unsigned long archGroupId, unsigned long copyId,
                                                          bool& running, DBtran* tran, bool wholePolicy,
                                                          const std::vector<int>& jobTypes,
                                                          std::string* text) {
    if (int forced; managers::forcedResult("TWManageDBForJM::areAdminJobsRunningForArchGroupCopy", forced) &&
                    forced != 0) {
        if (text) *text = "forced";
        return false;
    }
    JMRunningJobs jobs(tran);
    jobs.setIsolationType(4);
    // With wholePolicy the second branch reads 1 <> 0 AND copyId = 0, so jobs of the policy naming
    // no copy match too; without it only copyId matches.
    jobs.setWhere(
        "archGrpId = %d AND appId <= 0 AND (status = %d OR status = %d) AND (copyId = %d OR (%d <> 0 "
        "AND copyId = 0))",
        static_cast<int>(archGroupId), amresult::kJobRunning, amresult::kJobWaiting, static_cast<int>(copyId),
        wholePolicy ? 1 : 0);
    jobs.setOrderBy("jobId");
    std::string found;
    int rc = 0;
    while ((rc = getNextRow(&jobs, nullptr, 0, 0)) == 0) {
        const JMRunningJobs_t& job = *jobs.getDataPtr();
        // The kind filter is applied here, not in SQL: with jobTypes {13} a job of type 53 is
        // skipped.
        if (!jobTypes.empty() && std::find(jobTypes.begin(), jobTypes.end(), job.jobType) == jobTypes.end())
            continue;
        // Ids are joined in jobId order: jobs 12 and 15 give "12, 15".
        found += (found.empty() ? "" : ", ") + std::to_string(job.jobId);
    }
    // Any code but 100 ends the walk as a failure; text then holds the error, not ids.
    if (rc != 100) {
        if (text) *text = jobs.getErrorStr(rc);
        return false;
    }
    running = !found.empty();
    if (text) *text = found;
    return true;
}

int TWManageDBForJM::getArchGrpIdForCompletedBkpJob(long long jobId, int& archGroupId, int zoneraId) {
    // A forced code is returned as is, leaving archGroupId unchanged.
    if (int forced; managers::forcedResult("TWManageDBForJM::getArchGrpIdForCompletedBkpJob", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // A job whose data some copy holds is a completed backup.
    if (int rc = hostdb::query("SELECT archGrpId FROM JMJobDatastats WHERE jobId = ?1 AND (?2 = 0 OR zoneraId = ?2) "
                               "AND status BETWEEN 100 AND 103 LIMIT 1",
                               {archdb::DbValue::integer(jobId), archdb::DbValue::integer(zoneraId)}, rows, error))
        return rc;
    // 100 when no row matches; with zoneraId 0 the row may have any zoneraId.
    if (rows.empty()) return 100;
    archGroupId = static_cast<int>(rows[0][0].asInt());
    return 0;
}
