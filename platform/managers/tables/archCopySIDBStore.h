// Links of copies to the deduplication stores they write to.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define archCopySIDBStore_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, SIDBStoreId, 0) \
    COL(i, flags, 0)

DB_TABLE_FAMILY(archCopySIDBStore, archCopySIDBStore_COLUMNS, "archCopySIDBStore", "1.0.0.1", "platform/managers/tables/archCopySIDBStore", 1,
                "copyId, SIDBStoreId", DB_KEYS("copyId", "SIDBStoreId"), "", DB_NO_FKS)
// clang-format on
