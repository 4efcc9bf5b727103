/*
 * Manages which clients, client groups and subclients a copy takes data from, as archCopyToApp
 * rows for the copy id the object holds. getApplications reads them in key order, and store is the
 * shared insert step that checks each entry and skips ones already present. addApplications and
 * modifyAssociations wrap store in a local transaction, and modifyAssociations deletes first for
 * remove and replace. addApplicationsFromXML parses a subset message into entries and hands them
 * to modifyAssociations, while hasAnythingChanged compares a list with the stored set without
 * writing.
 */
#include "managers/AMCopyToApplications.h"

#include <algorithm>
#include <tuple>

#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/archCopyToApp.h"
#include "messages/App/ArchGroupCopySubset.h"

namespace {

// An association's identity is the six ids without copyId, so entries for the same subclient
// compare equal whichever copy they name.
auto entityOf(const ArchCopyToApp_t& a) {
    return std::make_tuple(a.clientId, a.appTypeId, a.instanceId, a.backupSetId, a.subclientId,
                           a.clientGroupId);
}

bool sameEntity(const ArchCopyToApp_t& a, const ArchCopyToApp_t& b) { return entityOf(a) == entityOf(b); }

ArchCopyToApp_t fromRow(const archCopyToApp_t& row) {
    ArchCopyToApp_t a;
    a.copyId = row.copyId;
    a.clientId = row.clientId;
    a.appTypeId = row.appTypeId;
    a.instanceId = row.instanceId;
    a.backupSetId = row.backupSetId;
    a.subclientId = row.subClientId;
    a.clientGroupId = row.clientGroupId;
    return a;
}

// Whether the row of the binding exists: 0 with `found`, else the database's code.
template <class Binding>
int exists(DBtran* tran, const char* condition, int id, bool& found) {
    Binding rows(tran);
    rows.setIsolationType(4);
    rows.setWhere(condition, id);
    // getOneRow's 100 means no row: found becomes false and the call still succeeds. Any other
    // nonzero code is passed up with found false.
    int rc = getOneRow(&rows, false, -1, 0);
    found = rc == 0;
    return rc == 100 ? 0 : rc;
}

}  // namespace

int AMCopyToApplications::getApplications(std::vector<ArchCopyToApp_t>& applications) {
    applications.clear();
    if (int forced; managers::forcedResult("AMCopyToApplications::getApplications", forced)) return forced;
    archCopyToApp rows(nullptr);
    rows.setWhere("copyId = %d", m_copyId);
    // The order groups client-group rows and each client's rows together and makes the result
    // stable between calls.
    rows.setOrderBy("clientGroupId, clientId, appTypeId, instanceId, backupSetId, subClientId");
    std::vector<archCopyToApp_t> stored;
    if (int rc = managers::readRows(rows, stored)) return rc;
    for (const archCopyToApp_t& row : stored) applications.push_back(fromRow(row));
    return 0;
}

int AMCopyToApplications::store(const std::vector<ArchCopyToApp_t>& applications, bool& stored, bool& refused,
                                DBtran* tran) {
    std::vector<ArchCopyToApp_t> current;
    if (int rc = getApplications(current)) return rc;
    for (const ArchCopyToApp_t& app : applications) {
        // An entry is accepted only if it names this copy and its client and subclient exist,
        // where given (> 0). A zero id skips that check.
        bool known = app.copyId == m_copyId;
        int rc = 0;
        if (known && app.clientId > 0) rc = exists<APP_Client>(tran, "id = %d", app.clientId, known);
        if (rc == 0 && known && app.subclientId > 0)
            rc = exists<APP_Application>(tran, "id = %d", app.subclientId, known);
        // A database error ends the call; rows inserted for earlier entries are not removed here.
        if (rc) return rc;
        if (!known) {
            // Refused entries are skipped, not fatal; callers turn refused into kPartlyRefused.
            refused = true;
            continue;
        }
        // Duplicates are checked against stored rows and against entries inserted earlier in this
        // call, since each insert is appended to current. For example, the same subclient listed
        // twice is inserted once.
        if (std::any_of(current.begin(), current.end(),
                        [&](const ArchCopyToApp_t& c) { return sameEntity(c, app); }))
            continue;
        archCopyToApp insert(tran);
        archCopyToApp_t& row = *insert.getDataPtr();
        row.copyId = m_copyId;
        row.clientId = app.clientId;
        row.appTypeId = app.appTypeId;
        row.instanceId = app.instanceId;
        row.backupSetId = app.backupSetId;
        row.subClientId = app.subclientId;
        row.clientGroupId = app.clientGroupId;
        if ((rc = insert.rowInsert(false))) return rc;
        current.push_back(app);
        stored = true;
    }
    return 0;
}

int AMCopyToApplications::addApplications(std::vector<ArchCopyToApp_t> applications, DBtran* tran) {
    if (int forced; managers::forcedResult("AMCopyToApplications::addApplications", forced)) return forced;
    DBtran local;
    if (int rc = local.startTran()) return rc;
    bool stored = false, refused = false;
    if (int rc = store(applications, stored, refused, tran)) return rc;
    if (int rc = local.commitTran()) return rc;
    // Refused entries give kPartlyRefused even though the accepted ones were stored.
    return refused ? kPartlyRefused : 0;
}

int AMCopyToApplications::modifyAssociations(std::vector<ArchCopyToApp_t> applications, int operation,
                                             bool& changed, DBtran* tran) {
    if (int forced; managers::forcedResult("AMCopyToApplications::modifyAssociations", forced)) return forced;
    changed = false;
    // An unknown operation fails before any transaction starts or anything changes.
    if (operation != kAdd && operation != kRemove && operation != kReplace) return amresult::kInvalidArgument;
    DBtran local;
    if (int rc = local.startTran()) return rc;
    bool refused = false;
    if (operation == kRemove || operation == kReplace) {
        std::vector<ArchCopyToApp_t> current;
        if (int rc = getApplications(current)) return rc;
        // Trace: for remove, a listed stored row gives true != true, which is false, so it is
        // deleted. For replace, a listed row gives true != false and is kept, while unlisted rows
        // are deleted.
        for (const ArchCopyToApp_t& stored : current) {
            bool listed = std::any_of(applications.begin(), applications.end(),
                                      [&](const ArchCopyToApp_t& a) { return sameEntity(a, stored); });
            // Remove drops the listed associations, replace drops the others.
            if (listed != (operation == kRemove)) continue;
            archCopyToApp remove(tran);
            remove.setWhere(
                "copyId = %d AND clientId = %d AND appTypeId = %d AND instanceId = %d AND backupSetId = %d "
                "AND "
                "subClientId = %d AND clientGroupId = %d",
                m_copyId, stored.clientId, stored.appTypeId, stored.instanceId, stored.backupSetId,
                stored.subclientId, stored.clientGroupId);
            if (int rc = remove.rowDelete()) return rc;
            changed = true;
        }
    }
    // Replace adds after deleting, so the listed entries that were not stored get inserted and the
    // kept ones are skipped as duplicates.
    if (operation == kAdd || operation == kReplace) {
        bool stored = false;
        if (int rc = store(applications, stored, refused, tran)) return rc;
        changed = changed || stored;
    }
    if (int rc = local.commitTran()) return rc;
    return refused ? kPartlyRefused : 0;
}

int AMCopyToApplications::hasAnythingChanged(const std::vector<ArchCopyToApp_t>& applications,
                                             bool& changed) {
    if (int forced; managers::forcedResult("AMCopyToApplications::hasAnythingChanged", forced)) return forced;
    std::vector<ArchCopyToApp_t> current;
    if (int rc = getApplications(current)) return rc;
    auto key = [](const ArchCopyToApp_t& a) { return entityOf(a); };
    // decltype does not evaluate current.front(), so an empty stored list is fine here.
    std::vector<decltype(key(current.front()))> a, b;
    for (const ArchCopyToApp_t& app : current) a.push_back(key(app));
    for (const ArchCopyToApp_t& app : applications) b.push_back(key(app));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // Only the given list is deduplicated, and order is ignored. Example: stored {A} against given
    // {A, A} compares [A] with [A], so nothing changed; given {A, B} adds B, so changed is true.
    b.erase(std::unique(b.begin(), b.end()), b.end());
    changed = a != b;
    return 0;
}

namespace {

char* ownedCopy(const std::string& text) {
    char* owned = nullptr;
    // Empty text yields nullptr, not an empty owned string.
    if (!text.empty()) managers::copyOwnedText(owned, text.c_str());
    return owned;
}

// The deepest level the entity names: 1 client to 5 subclient, 0 for a client group or every subclient.
int levelOf(const TwEntities::GenericEntity& e) {
    if (e.subclientId.get() > 0) return 5;
    if (e.backupsetId.get() > 0) return 4;
    if (e.instanceId.get() > 0) return 3;
    if (e.appTypeId.get() > 0) return 2;
    return e.clientId.get() > 0 ? 1 : 0;
}

}  // namespace

int AMCopyToApplications::addApplicationsFromXML(std::string xml, bool* changed,
                                                 std::vector<ArchCopyToAppInsertXML_t>& entries,
                                                 DBtran* tran) {
    if (int forced; managers::forcedResult("AMCopyToApplications::addApplicationsFromXML", forced))
        return forced;
    entries.clear();
    App::ArchGroupCopySubset subset;
    // Unparsable XML fails before any entry is filled or anything is written.
    if (subset.unserialize(xml) != 0) return amresult::kInvalidArgument;
    constexpr long long kRemoveOperation = 2, kReplaceOperation = 3;
    const long long operation = subset.operation.get();
    std::vector<ArchCopyToApp_t> applications;
    for (const TwEntities::GenericEntity& e : subset.entities.get()) {
        ArchCopyToApp_t a;
        a.copyId = m_copyId;
        a.clientId = static_cast<int>(e.clientId.get());
        a.appTypeId = static_cast<int>(e.appTypeId.get());
        a.instanceId = static_cast<int>(e.instanceId.get());
        a.backupSetId = static_cast<int>(e.backupsetId.get());
        a.subclientId = static_cast<int>(e.subclientId.get());
        a.clientGroupId = static_cast<int>(e.clientGroupId.get());
        applications.push_back(a);
        // There is one name entry per parsed entity, in parse order. They are filled before the
        // database is touched, so they stay filled when modifyAssociations fails.
        ArchCopyToAppInsertXML_t& entry = entries.emplace_back();
        entry.name1 = ownedCopy(e.clientName.get());
        entry.name2 = ownedCopy(e.appTypeName.get());
        entry.name3 = ownedCopy(e.instanceName.get());
        entry.name4 = ownedCopy(e.backupsetName.get());
        entry.name5 = ownedCopy(e.subclientName.get());
        entry.entityLevel = levelOf(e);
        // Operation 2 in the message marks entries 3; every other operation marks them 2.
        entry.operation = operation == kRemoveOperation ? 3 : 2;
    }
    // A replacement that names nothing leaves the copy taking data from every subclient.
    if (operation == kReplaceOperation && applications.empty()) {
        ArchCopyToApp_t all;
        all.copyId = m_copyId;
        applications.push_back(all);
    }
    // Message operations 2 and 3 map to remove and replace; any other value becomes add.
    const int modify = operation == kRemoveOperation    ? kRemove
                       : operation == kReplaceOperation ? kReplace
                                                        : kAdd;
    bool modified = false;
    int rc = modifyAssociations(std::move(applications), modify, modified, tran);
    // changed is optional: a null pointer only drops the flag, and rc still reports the result.
    if (changed) *changed = modified;
    return rc;
}
