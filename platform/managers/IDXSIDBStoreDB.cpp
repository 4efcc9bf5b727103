/*
 * Finds a copy's active deduplication store in three reads: the copy's store links with the active
 * bit set, newest id first; then the first store's own row; then its partitions. The first read
 * must succeed, while the other two tolerate 100 (no rows). A store with no row of its own, or
 * with no partitions, is therefore still reported from its link.
 */
#include "managers/IDXSIDBStoreDB.h"

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/tables/IdxSIDBStore.h"
#include "managers/tables/archCopySIDBStore.h"

namespace {

// archCopySIDBStore.flags bit of the store a copy writes new data to.
constexpr int kActiveStoreLink = 4;

}  // namespace

int IDXSIDBStoreDB::getActiveStoreIds(int copyId, std::vector<int>& storeIds, DBtran* tran) {
    storeIds.clear();
    archCopySIDBStore links(tran);
    links.setWhere("copyId = %d AND (flags & %d) <> 0", copyId, kActiveStoreLink);
    // Descending ids put the newest store first, which getActiveSIDBStoreInfoForCopy takes with
    // front().
    links.setOrderBy("SIDBStoreId DESC");
    std::vector<archCopySIDBStore_t> rows;
    int rc = readList(links, rows, "Copy [" + std::to_string(copyId) + "] has no active deduplication store");
    for (const archCopySIDBStore_t& row : rows) storeIds.push_back(row.SIDBStoreId);
    return rc;
}

int IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& store, DBtran* tran) {
    if (int code; forced("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", code)) return code;
    std::vector<int> ids;
    if (int rc = getActiveStoreIds(copyId, ids, tran)) return rc;
    // The store's own row adds its name, flags and times; its id and partitions come from the links.
    IdxSIDBStoreTbl stores(tran);
    stores.setWhere("SIDBStoreId = %d", ids.front());
    IdxSIDBStoreTbl_t row;
    int rc = readOne(stores, row, "");
    if (rc != 0 && rc != 100) return rc;
    row.SIDBStoreId = ids.front();
    IdxSIDBSubStore subStores(tran);
    subStores.setWhere("SIDBStoreId = %d", row.SIDBStoreId);
    std::vector<IdxSIDBSubStore_t> parts;
    rc = readList(subStores, parts, "");
    if (rc != 0 && rc != 100) return rc;
    // Clears any error left by the tolerated 100 results, as the call returns 0.
    clearError();
    store = IdxSIDBStore_t();
    store.sidbStoreId = row.SIDBStoreId;
    strcpy_s(store.sidbStoreName, sizeof store.sidbStoreName, row.SIDBStoreName);
    store.zoneraId = row.zoneraId;
    store.flags = row.flags;
    store.status = row.Status;
    store.version = row.Version;
    store.createdTime = row.CreatedTime;
    store.sealedTime = row.SealedTime;
    store.numSubStores = static_cast<int>(parts.size());
    // The store's own first-backup time, else the earliest of its partitions.
    store.firstBackupTime = row.FirstBackupTime > 0 ? row.FirstBackupTime : 0;
    // Example: a store row with FirstBackupTime 0 and partitions at 500, 0 and 300 yields 300;
    // partitions that are all 0 leave it 0.
    if (store.firstBackupTime == 0)
        for (const IdxSIDBSubStore_t& part : parts)
            if (part.FirstBackupTime > 0 &&
                (store.firstBackupTime == 0 || part.FirstBackupTime < store.firstBackupTime))
                store.firstBackupTime = part.FirstBackupTime;
    return 0;
}
