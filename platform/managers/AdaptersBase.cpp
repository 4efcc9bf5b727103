#include "managers/AdaptersBase.h"

#include "Db/Tbl/APP_Application.h"
#include "managers/ForcedResults.h"

int ApplicationQuery::updateAppIdsSPs(unsigned long long fromArchGroupId, unsigned long long toArchGroupId,
                                      DBtran* tran) {
    int forced;
    if (managers::forcedResult("ApplicationQuery::updateAppIdsSPs", forced)) return forced;
    APP_Application apps(tran);
    apps.setWhere("dataArchGrpID = %d", static_cast<int>(fromArchGroupId));
    int rc = apps.rowUpdate("dataArchGrpID = %d", static_cast<int>(toArchGroupId));
    if (rc) m_errorText = apps.getErrorStr(rc);
    return rc;
}
