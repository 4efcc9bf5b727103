#include "managers/IDXSIDBStoreDB.h"

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/ForcedResults.h"

IDXSIDBStoreDB::IDXSIDBStoreDB(MMDebug& log) : MMBaseDB(log) {}

int IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& store, DBtran* tran) {
    clearError();
    int forced;
    if (managers::forcedResult("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", forced)) {
        setError(forced, forced, "forced");
        return forced;
    }
    IdxSIDBSubStore subStores(tran);
    subStores.setIsolationType(4);
    subStores.setWhere(
        "SIDBStoreId IN (select SIDBStoreId from archCopySIDBStore where copyId = %d AND "
        "(flags & %d) > 0)",
        copyId, 4);
    int fetched = 0;
    int count = 0;
    int rc;
    while ((rc = getNextRow(&subStores, &fetched, -1, 0)) == 0) {
        if (count++ == 0) store.sidbStoreId = subStores.getDataPtr()->SIDBStoreId;
    }
    if (rc == 100) {
        if (count == 0) {
            setError(100, 0, "No active deduplication store for copy [" + std::to_string(copyId) + "]");
            return 100;
        }
        store.numSubStores = count;
        return 0;
    }
    setError(rc, rc, subStores.getErrorStr(rc));
    m_log.Error("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy",
                "Reading the store of copy [%d] failed [%d]: %s", copyId, rc, subStores.getErrorStr(rc));
    return rc;
}
