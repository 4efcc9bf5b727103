/*
 * Answers whether any active deduplication store of a copy holds a volume, by listing the store
 * ids and probing the volume table store by store.
 */
#include "managers/MMVolumeDB.h"

#include "managers/IDXSIDBStoreDB.h"
#include "managers/tables/MMVolume.h"

int MMVolumeDB::getHasVolumeForActiveStoresOfCopy(int copyId, bool& hasVolume, DBtran* tran) {
    // hasVolume is false before anything can fail, so every early return, the forced one included,
    // reports false.
    hasVolume = false;
    if (int code; forced("MMVolumeDB::getHasVolumeForActiveStoresOfCopy", code)) return code;
    IDXSIDBStoreDB stores(m_log);
    std::vector<int> ids;
    int rc = stores.getActiveStoreIds(copyId, ids, tran);
    // 100 means the copy has no active store, which is a plain "no volume" answer with success.
    if (rc == 100) {
        clearError();
        return 0;
    }
    if (rc) {
        // The store reader's code, database code and text are copied into this object's error.
        setError(stores.getErrorCode(), stores.getDBError(), stores.getErrorText());
        return rc;
    }
    // The loop stops at the first store that has a volume. 100 moves on to the next store, and any
    // other code ends the search with that code.
    for (int id : ids) {
        MMVolume volumes(tran);
        volumes.setWhere("SIDBStoreId = %d", id);
        MMVolume_t row;
        rc = readOne(volumes, row, "");
        if (rc == 0) {
            hasVolume = true;
            return 0;
        }
        if (rc != 100) return rc;
    }
    clearError();
    return 0;
}
