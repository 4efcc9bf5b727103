// Sub-stores (partitions) of deduplication stores.
#pragma once

#include <vector>

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/MMBaseDB.h"

class IDXSIDBSubStoreDB : public MMBaseDB {
  public:
    explicit IDXSIDBSubStoreDB(MMDebug& log) : MMBaseDB(log) {}

    // The sub-stores of the store in the Zonera, in sub-store id order: 0 (an empty list when there is
    // none), else the database's code.
    int getListBySIDBStoreId(int storeId, int zoneraId, std::vector<IdxSIDBSubStore_t>& list, DBtran* tran);
    // Releases a list; the caller's source file and line are the platform's own tracking.
    static void DeleteList(std::vector<IdxSIDBSubStore_t>& list, const char* /*file*/, int /*line*/) {
        list.clear();
    }
};
