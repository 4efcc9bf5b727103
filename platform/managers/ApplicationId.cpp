/*
 * Reads and rewrites one subclient's APP_Application row, looked up by its id. getApplicationId
 * fills the cached agent type and AppIdInfo from the row. Both methods clear the error text first
 * and set it on any failure, forced ones included.
 */
#include "managers/ApplicationId.h"

#include "Db/Tbl/APP_Application.h"
#include "managers/ForcedResults.h"

int ApplicationId::getApplicationId(DBtran* tran) {
    m_errorString.clear();
    int forced;
    if (managers::forcedResult("ApplicationId::getApplicationId", forced)) {
        m_errorString = "forced";
        return forced;
    }
    APP_Application app(tran);
    // The unsigned id is narrowed to int for the WHERE clause, and the error text uses the same
    // narrowed value.
    app.setWhere("id = %d", static_cast<int>(m_appId));
    int rc = getOneRow(&app, false, -1, 0);
    if (rc == 0) {
        const APP_Application_t& row = *app.getDataPtr();
        m_appType = row.appTypeId;
        // m_info is reset before filling, so fields the row doesn't supply keep their defaults.
        // zoneraId comes from the constructor, and archGroupId is the data policy, not the log
        // policy. On failure the earlier info and type are kept.
        m_info = AppIdInfo();
        m_info.clientId = row.clientId;
        m_info.appTypeId = row.appTypeId;
        m_info.instanceId = row.instance;
        m_info.backupSetId = row.backupSet;
        m_info.subclientId = row.id;
        m_info.zoneraId = m_zoneraId;
        m_info.archGroupId = row.dataArchGrpID;
        m_info.subclientName = row.subclientName;
    } else if (rc == 100) {
        // Named by the id it was looked up by.
        m_errorString = "Subclient [" + std::to_string(static_cast<int>(m_appId)) + "] does not exist";
    } else {
        m_errorString = app.getErrorStr(rc);
    }
    return rc;
}

int ApplicationId::updateArchiveGroups(int dataArchGroupId, int logArchGroupId, DBtran* tran, void*) {
    m_errorString.clear();
    int forced;
    if (managers::forcedResult("ApplicationId::updateArchiveGroups", forced)) {
        m_errorString = "forced";
        return forced;
    }
    APP_Application app(tran);
    app.setWhere("id = %d", static_cast<int>(m_appId));
    // Both columns are set in one statement, so the data and log policies change together.
    const int rc = app.rowUpdate("dataArchGrpID = %d, logArchGrpID = %d", dataArchGroupId, logArchGroupId);
    if (rc != 0) m_errorString = app.getErrorStr(rc);
    return rc;
}
