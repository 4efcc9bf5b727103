/*
 * Looks up display names by id for the host's lookup functions. Each table-bound lookup goes
 * through readRow, which builds the binding on the caller's transaction, selects one row by a
 * formatted condition and hands it to a lambda that copies the name. cloudName instead queries the
 * ContentIndexingCloud table through hostdb. Every function clears its output names first, so a
 * missing row or an error before the read leaves them empty.
 */
#include "host/services/NameLookups.h"

#include <vector>

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"

namespace evnames {
namespace {

const archdb::PlatformTable clouds(
    "CREATE TABLE IF NOT EXISTS ContentIndexingCloud (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");

// Reads the one row that `condition` (its key column compared with %d) selects for the id; `take` copies
// what the caller wants from the row.
template <class Binding, class Take>
int readRow(DBtran* tran, const char* condition, int id, std::string& error, Take take) {
    Binding table(tran);
    table.setIsolationType(4);
    table.setWhere(condition, id);
    int rc = getOneRow(&table, false, 0, 0);
    // Only a found row is handed to take; DB_NO_DATA returns without an error text, so callers can
    // tell a missing id from a read failure.
    if (rc == 0)
        take(*table.getDataPtr());
    else if (rc != DB_NO_DATA)
        error = table.getErrorStr(rc);
    return rc;
}

}  // namespace

int archiveGroupName(int policyId, std::string& name, std::string& error, DBtran* tran) {
    name.clear();
    return readRow<ArchGroup>(tran, "id = %d", policyId, error,
                              [&](const ArchGroup_t& row) { name = row.name; });
}

int archGroupCopyName(int copyId, std::string& name, std::string& error, DBtran* tran) {
    name.clear();
    return readRow<ArchGroupCopy>(tran, "id = %d", copyId, error,
                                  [&](const ArchGroupCopy_t& row) { name = row.name; });
}

int archiveGroupAndCopyName(int copyId, std::string& policyName, std::string& copyName, std::string& error,
                            DBtran* tran) {
    policyName.clear();
    copyName.clear();
    int policyId = 0;
    // The copy row gives both its own name and its policy's id, so the policy is read with a
    // second lookup on the same transaction; copyName stays set if that lookup fails.
    int rc = readRow<ArchGroupCopy>(tran, "id = %d", copyId, error, [&](const ArchGroupCopy_t& row) {
        copyName = row.name;
        policyId = row.archGroupId;
    });
    if (rc != 0) return rc;
    return archiveGroupName(policyId, policyName, error, tran);
}

int clientName(int clientId, std::string& name, std::string& error, DBtran* tran) {
    name.clear();
    return readRow<APP_Client>(tran, "id = %d", clientId, error,
                               [&](const APP_Client_t& row) { name = row.name; });
}

int spareGroupName(int spareGroupId, std::string& name, std::string& error, DBtran* tran) {
    name.clear();
    return readRow<MMSpareGroup>(tran, "SpareGroupId = %d", spareGroupId, error,
                                 [&](const MMSpareGroup_t& row) { name = row.SpareGroupName; });
}

int cloudName(std::uint64_t cloudId, std::string& name, std::string& error) {
    name.clear();
    // Ids beyond the signed range name no cloud.
    if (cloudId > static_cast<std::uint64_t>(INT64_MAX)) return DB_NO_DATA;
    std::vector<archdb::DbRow> rows;
    // The id is bound as a 64-bit value, since it would not fit the %d condition that readRow
    // formats.
    int rc = hostdb::query("SELECT name FROM ContentIndexingCloud WHERE id = ?",
                           {archdb::DbValue::integer(static_cast<std::int64_t>(cloudId))}, rows, error);
    if (rc != 0) return rc;
    // No row gives DB_NO_DATA, matching the table-bound lookups.
    if (rows.empty()) return DB_NO_DATA;
    name = rows[0][0].asText();
    return 0;
}

}  // namespace evnames
