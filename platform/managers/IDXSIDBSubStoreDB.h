// Partitions (sub-stores) of deduplication stores.
#pragma once

#include "managers/MMBaseDB.h"

class DBtran;

class IDXSIDBSubStoreDB : public MMBaseDB {
  public:
    explicit IDXSIDBSubStoreDB(MMDebug& log) : MMBaseDB(log) {}

    // Forgets the snapshot of every partition of the stores the copy is linked to (snapshot path, time,
    // job and log sequence), so that the next snapshot of the store starts afresh: a copy whose store
    // availability option changes cannot use the snapshots taken under the old one. 0 (also when the copy
    // has no store), else the database's code with the error kept.
    int resetSIDBSubStoreSnapInfoByCopy(int copyId, DBtran* tran);
};
