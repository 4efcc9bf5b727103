/*
 * Answers job-manager questions against the database: the subclients of a policy, the client of a
 * job and the UTC seconds of a stored date. It also queues synthetic-full jobs. Each database
 * operation first checks for a test-forced result and returns it before touching the database; a
 * method that returns bool reports true only for a forced 0.
 */
#include "managers/JMAppMgr.h"

#include <ctime>
#include <string>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "managers/tables/JMRunningJobs.h"

int JMAppMgr::getSubClientListForArchGroup(int archGroupId, std::list<int>& subclientIds) {
    subclientIds.clear();
    int forced;
    if (managers::forcedResult("JMAppMgr::getSubClientListForArchGroup", forced)) return forced;
    APP_Application apps(nullptr);
    apps.setIsolationType(4);
    apps.setWhere("dataArchGrpID = %d", archGroupId);
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&apps, &fetched, -1, 0)) == 0) subclientIds.push_back(apps.getDataPtr()->id);
    if (rc == 100) return 0;
    m_log.Error("JMAppMgr::getSubClientListForArchGroup",
                "Reading the subclients of policy [%d] failed [%d]: %s", archGroupId, rc,
                apps.getErrorStr(rc));
    subclientIds.clear();
    return rc;
}

int JMAppMgr::getClientOfJob(long long jobId, long long& clientId) {
    clientId = 0;
    int forced;
    if (managers::forcedResult("JMAppMgr::getClientOfJob", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // IFNULL maps a subclient without a client to 0. A job with no matching rows leaves clientId
    // at the 0 set above.
    const int rc = hostdb::query(
        "SELECT IFNULL(a.clientId, 0) FROM JMBkpStats j JOIN APP_Application a ON a.id = j.appId WHERE "
        "j.jobId = ?1",
        {archdb::DbValue::integer(jobId)}, rows, error);
    if (rc != 0) {
        m_log.Error("JMAppMgr::getClientOfJob", "Reading the client of job [%lld] failed [%d]: %s", jobId, rc,
                    error.c_str());
        return rc;
    }
    if (!rows.empty()) clientId = rows[0][0].asInt();
    return 0;
}

unsigned long JMAppMgr::DbDatetimeToUlongUTCTime(const DB_DATETIME& time) {
    if (time.year == 0) return 0;
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // timegm reads the fields as UTC, where mktime would use the local zone; for example,
    // 1970-01-02 00:00:00 gives 86400.
    return static_cast<unsigned long>(timegm(&tm));
}

bool JMAppMgr::submitSyntheticFullForSCList(const std::list<int>& subclientIds, DBtran* tran) {
    if (int forced; managers::forcedResult("JMAppMgr::submitSyntheticFullForSCList", forced))
        return forced == 0;
    // All the subclients' jobs are queued, or none.
    DBtran local;
    if (local.startTran() != 0) return false;
    for (int appId : subclientIds) {
        APP_Application app(tran);
        app.setWhere("id = %d", appId);
        if (getOneRow(&app, false, -1, 0) != 0) {
            m_log.Error("JMAppMgr::submitSyntheticFullForSCList", "Subclient [%d] cannot be read", appId);
            return false;
        }
        JMRunningJobs last(tran);
        last.setOrderBy("jobId DESC");
        last.setTop(1);
        const int rc = getOneRow(&last, false, -1, 0);
        if (rc != 0 && rc != 100) return false;
        JMRunningJobs job(tran);
        JMRunningJobs_t& row = *job.getDataPtr();
        // The new job id is one above the highest in JMRunningJobs, or 1 when the table is empty
        // (100); with 41 the highest, it is 42.
        row.jobId = (rc == 0 ? last.getDataPtr()->jobId : 0) + 1;
        row.zoneraId = 2;
        row.status = amresult::kJobWaiting;
        // The job goes to the policy that the subclient's data is written to, as read above.
        row.archGrpId = app.getDataPtr()->dataArchGrpID;
        row.appId = appId;
        if (job.rowInsert(false) != 0) return false;
    }
    return local.commitTran() == 0;
}
