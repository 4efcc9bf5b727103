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
    app.setWhere("id = %d", static_cast<int>(m_appId));
    int rc = getOneRow(&app, false, -1, 0);
    if (rc == 0) {
        m_appType = app.getDataPtr()->appTypeId;
    } else if (rc == 100) {
        m_errorString = "Subclient [" + std::to_string(m_appId) + "] does not exist";
    } else {
        m_errorString = app.getErrorStr(rc);
    }
    return rc;
}
