// Deduplication stores. The table itself is declared with the procedure bodies that read it
// (platform/db/PlatformTablesIdxSIDBStore.cpp); this binding reads the columns the store lookups fill the
// store record from. (The record IdxSIDBStore_t is the platform's own, so the binding is IdxSIDBStoreTbl.)
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define IdxSIDBStoreTbl_COLUMNS(COL) \
    COL(i, SIDBStoreId, 0) \
    COL(u, SIDBStoreName, 1025) \
    COL(i, zoneraId, 0) \
    COL(i, flags, 0) \
    COL(i, Status, 0) \
    COL(i, Version, 0) \
    COL(x, FirstBackupTime, 0) \
    COL(x, CreatedTime, 0) \
    COL(x, SealedTime, 0)

DB_TABLE_FAMILY(IdxSIDBStoreTbl, IdxSIDBStoreTbl_COLUMNS, "IdxSIDBStore", "1.0.0.1",
                "platform/managers/tables/IdxSIDBStore", 1, "SIDBStoreId", DB_KEYS("SIDBStoreId"), "SIDBStoreId",
                DB_NO_FKS)
// clang-format on
