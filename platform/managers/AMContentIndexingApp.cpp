#include "managers/AMContentIndexingApp.h"

#include "managers/ForcedResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/archContentIndexingApp.h"

int AMContentIndexingApp::getApplications(std::vector<ArchContentIndexingApp_t>& applications, DBtran* tran) {
    applications.clear();
    if (int forced; managers::forcedResult("AMContentIndexingApp::getApplications", forced)) return forced;
    ContentIndexedApp apps(tran);
    apps.setWhere("archGroupId = %d", m_archGroupId);
    std::vector<ContentIndexedApp_t> rows;
    if (int rc = managers::readRows(apps, rows)) return rc;
    for (const ContentIndexedApp_t& r : rows)
        applications.push_back(
            {r.entryValue, r.clientId, r.appTypeId, r.instanceId, r.backupSetId, r.subclientId});
    return 0;
}
