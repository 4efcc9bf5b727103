// Sub-stores (partitions) of deduplication stores.
#pragma once

#include <vector>

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "managers/MMBaseDB.h"

class DBtran;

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
    // Forgets the snapshot of every partition of the stores the copy is linked to (snapshot path, time,
    // job and log sequence), so that the next snapshot of the store starts afresh: a copy whose store
    // availability option changes cannot use the snapshots taken under the old one. 0 (also when the copy
    // has no store), else the database's code with the error kept.
    int resetSIDBSubStoreSnapInfoByCopy(int copyId, DBtran* tran);
};
