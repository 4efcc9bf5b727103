/*
 * Keeps the table of subclients a storage policy content-indexes, keyed by the policy id given at
 * construction plus client, application type, instance, backup set and subclient ids. Each method
 * first lets managers::forcedResult hand back a set result instead of touching the table.
 * Otherwise it reads, inserts or deletes rows through the transaction the caller passes.
 */
#include "managers/AMContentIndexingApp.h"

#include "managers/ForcedResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/archContentIndexingApp.h"

int AMContentIndexingApp::getApplications(std::vector<ArchContentIndexingApp_t>& applications, DBtran* tran) {
    // The list is cleared before the forced-result check, so a forced or failed call hands back an
    // empty list.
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

namespace {
// The key of one entry; entryValue is not part of it, so setApplications skips a matching stored
// entry and leaves its stored entryValue as it is.
void whereEntry(ContentIndexedApp& apps, int policy, int client, int appType, int instance, int backupSet,
                int subclient) {
    apps.setWhere(
        "archGroupId = %d AND clientId = %d AND appTypeId = %d AND instanceId = %d AND backupSetId = %d AND "
        "subclientId = %d",
        policy, client, appType, instance, backupSet, subclient);
}
}  // namespace

int AMContentIndexingApp::setApplications(const std::vector<ArchContentIndexingApp_t>& applications,
                                          DBtran* tran) {
    if (int forced; managers::forcedResult("AMContentIndexingApp::setApplications", forced)) return forced;
    for (const ArchContentIndexingApp_t& a : applications) {
        ContentIndexedApp existing(tran);
        whereEntry(existing, m_archGroupId, a.clientId, a.appTypeId, a.instanceId, a.backupSetId,
                   a.subclientId);
        ContentIndexedApp_t row;
        std::string error;
        // 0 means the entry exists and is skipped, and 100 means it is absent and gets inserted.
        // Any other code stops the loop, and entries inserted for earlier items stay in place.
        const int rc = managers::readFirst(existing, row, error);
        if (rc == 0) continue;
        if (rc != 100) return rc;
        ContentIndexedApp insert(tran);
        ContentIndexedApp_t& r = *insert.getDataPtr();
        r.archGroupId = m_archGroupId;
        r.entryValue = a.entryValue;
        r.clientId = a.clientId;
        r.appTypeId = a.appTypeId;
        r.instanceId = a.instanceId;
        r.backupSetId = a.backupSetId;
        r.subclientId = a.subclientId;
        if (int irc = insert.rowInsert(false)) return irc;
    }
    return 0;
}

int AMContentIndexingApp::deleteApplications(int clientId, int appTypeId, int instanceId, int backupSetId,
                                             int subclientId, DBtran* tran) {
    if (int forced; managers::forcedResult("AMContentIndexingApp::deleteApplications", forced)) return forced;
    ContentIndexedApp existing(tran);
    whereEntry(existing, m_archGroupId, clientId, appTypeId, instanceId, backupSetId, subclientId);
    ContentIndexedApp_t row;
    std::string error;
    // Reading first makes an absent entry return readFirst's 100 instead of running a delete that
    // removes nothing.
    if (int rc = managers::readFirst(existing, row, error)) return rc;
    ContentIndexedApp remove(tran);
    whereEntry(remove, m_archGroupId, clientId, appTypeId, instanceId, backupSetId, subclientId);
    return remove.rowDelete();
}
