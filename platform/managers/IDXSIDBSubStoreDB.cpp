/*
 * Reads the partitions of a deduplication store, and resets the partition snapshot fields of every
 * store a copy is linked to, active or not. Both treat 100 (no rows) as success with nothing to
 * do.
 */
#include "managers/IDXSIDBSubStoreDB.h"

#include <string>
#include <vector>

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/tables/archCopySIDBStore.h"

int IDXSIDBSubStoreDB::getListBySIDBStoreId(int storeId, int zoneraId, std::vector<IdxSIDBSubStore_t>& list,
                                            DBtran* tran) {
    // Cleared before the forced-result check, so even a forced code leaves an empty list.
    list.clear();
    if (int code; forced("IDXSIDBSubStoreDB::getListBySIDBStoreId", code)) return code;
    IdxSIDBSubStore subStores(tran);
    subStores.setWhere("SIDBStoreId = %d AND zoneraId = %d", storeId, zoneraId);
    subStores.setOrderBy("SubStoreId");
    const int rc = readList(subStores, list, "");
    return rc == 100 ? 0 : rc;
}

int IDXSIDBSubStoreDB::resetSIDBSubStoreSnapInfoByCopy(int copyId, DBtran* tran) {
    if (int code; forced("IDXSIDBSubStoreDB::resetSIDBSubStoreSnapInfoByCopy", code)) return code;
    archCopySIDBStore links(tran);
    links.setWhere("copyId = %d", copyId);
    std::vector<archCopySIDBStore_t> stores;
    int rc = readList(links, stores, "");
    if (rc == 100) {
        clearError();
        return 0;
    }
    if (rc != 0) return rc;
    for (const archCopySIDBStore_t& store : stores) {
        IdxSIDBSubStore parts(tran);
        parts.setWhere("SIDBStoreId = %d", store.SIDBStoreId);
        // One update covers all partitions of the store. A store without partitions gives 100,
        // which is skipped, and the first other failure returns before the remaining stores.
        rc = parts.rowUpdate(
            "SIDBSnapPath = '%s', LastSnapTime = %d, LastSnapJobId = %d, SnapLogSequence = '%s'", "", 0, 0,
            "");
        if (rc != 0 && rc != 100)
            return dbOutcome(
                rc, parts,
                "Resetting the snapshots of store [" + std::to_string(store.SIDBStoreId) + "] failed");
    }
    clearError();
    return 0;
}
