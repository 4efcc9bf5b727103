#include "managers/JMAppMgr.h"

#include <ctime>

#include "Db/Tbl/APP_Application.h"
#include "managers/ForcedResults.h"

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

unsigned long JMAppMgr::DbDatetimeToUlongUTCTime(const DB_DATETIME& time) {
    if (time.year == 0) return 0;
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    return static_cast<unsigned long>(timegm(&tm));
}
