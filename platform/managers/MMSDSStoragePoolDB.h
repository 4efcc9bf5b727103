// The scale-out storage pools of global deduplication policies.
#pragma once

#include "Db/Tbl/MMSDSStoragePool.h"
#include "managers/MMBaseDB.h"

class DBtran;

class MMSDSStoragePoolDB : public MMBaseDB {
  public:
    explicit MMSDSStoragePoolDB(MMDebug& log);
    ~MMSDSStoragePoolDB() override = default;

    // The pool of the global deduplication policy `gdspId` into `row`: 0 when found, 100 when the policy
    // has none, else the database's code (getErrorCode and getErrorText say more).
    int getInfoByGDSPId(int gdspId, MMSDSStoragePool_t& row, DBtran* tran);
};
