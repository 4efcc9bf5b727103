#include "managers/IDXSIDBSubStoreDB.h"

int IDXSIDBSubStoreDB::getListBySIDBStoreId(int storeId, int zoneraId, std::vector<IdxSIDBSubStore_t>& list,
                                            DBtran* tran) {
    list.clear();
    if (int code; forced("IDXSIDBSubStoreDB::getListBySIDBStoreId", code)) return code;
    IdxSIDBSubStore subStores(tran);
    subStores.setWhere("SIDBStoreId = %d AND zoneraId = %d", storeId, zoneraId);
    subStores.setOrderBy("SubStoreId");
    const int rc = readList(subStores, list, "");
    return rc == 100 ? 0 : rc;
}
