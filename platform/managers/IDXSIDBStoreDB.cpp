#include "managers/IDXSIDBStoreDB.h"

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/tables/IdxSIDBStore.h"
#include "managers/tables/archCopySIDBStore.h"

int IDXSIDBStoreDB::getActiveStoreIds(int copyId, std::vector<int>& storeIds, DBtran* tran) {
    storeIds.clear();
    IdxSIDBStoreTbl stores(tran);
    // Our own fragment: the copy's links to stores.
    stores.setWhere(
        "SealedTime = 0 AND SIDBStoreId IN (SELECT SIDBStoreId FROM archCopySIDBStore WHERE copyId = %d)",
        copyId);
    stores.setOrderBy("SIDBStoreId DESC");
    std::vector<IdxSIDBStoreTbl_t> rows;
    int rc =
        readList(stores, rows, "Copy [" + std::to_string(copyId) + "] has no active deduplication store");
    for (const IdxSIDBStoreTbl_t& row : rows) storeIds.push_back(row.SIDBStoreId);
    return rc;
}

int IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& store, DBtran* tran) {
    if (int code; forced("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", code)) return code;
    std::vector<int> ids;
    if (int rc = getActiveStoreIds(copyId, ids, tran)) return rc;
    IdxSIDBStoreTbl stores(tran);
    stores.setWhere("SIDBStoreId = %d", ids.front());
    IdxSIDBStoreTbl_t row;
    if (int rc = readOne(stores, row, "No deduplication store")) return rc;
    IdxSIDBSubStore subStores(tran);
    subStores.setWhere("SIDBStoreId = %d", row.SIDBStoreId);
    std::vector<IdxSIDBSubStore_t> parts;
    int rc = readList(subStores, parts, "");
    if (rc != 0 && rc != 100) return rc;
    clearError();
    store = IdxSIDBStore_t();
    store.sidbStoreId = row.SIDBStoreId;
    strcpy_s(store.sidbStoreName, sizeof store.sidbStoreName, row.SIDBStoreName);
    strcpy_s(store.sidbStorePath, sizeof store.sidbStorePath, row.SIDBStorePath);
    store.zoneraId = row.zoneraId;
    store.flags = row.flags;
    store.status = row.Status;
    store.version = row.Version;
    store.createdTime = row.CreatedTime;
    store.sealedTime = row.SealedTime;
    store.numSubStores = static_cast<int>(parts.size());
    for (const IdxSIDBSubStore_t& part : parts)
        if (part.FirstBackupTime > 0 &&
            (store.firstBackupTime == 0 || part.FirstBackupTime < store.firstBackupTime))
            store.firstBackupTime = part.FirstBackupTime;
    return 0;
}
