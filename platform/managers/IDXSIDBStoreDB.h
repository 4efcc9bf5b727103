// Deduplication stores as the media-management database answers for them.
#pragma once

#include "managers/MMBaseDB.h"
#include "managers/PlatformRows.h"

class DBtran;

class IDXSIDBStoreDB : public MMBaseDB {
  public:
    explicit IDXSIDBStoreDB(MMDebug& log);
    ~IDXSIDBStoreDB() override = default;

    // The copy's active store (its archCopySIDBStore link with flag 4) into `store`: its id and the number
    // of its sub-stores. 0 when found, 100 when the copy has none, else the database's code.
    int getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& store, DBtran* tran);
};
