// Deduplication stores of copies.
#pragma once

#include <vector>

#include "managers/MMBaseDB.h"
#include "managers/PlatformRows.h"

class IDXSIDBStoreDB : public MMBaseDB {
  public:
    explicit IDXSIDBStoreDB(MMDebug& log) : MMBaseDB(log) {}

    // The store the copy writes new data to (the newest of the stores its links mark active, flag 4), with
    // its number of partitions (sub-stores) and the time its first backup was written (0 while it holds
    // none): 0, 100 when the copy has no such store, else the database's code.
    int getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& store, DBtran* tran);
    // The ids of the stores that the copy writes new data to, newest first.
    int getActiveStoreIds(int copyId, std::vector<int>& storeIds, DBtran* tran);
};
