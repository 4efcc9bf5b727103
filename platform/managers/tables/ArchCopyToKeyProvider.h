// The key provider that holds a copy's encryption keys. The table itself is declared with the procedure
// bodies that read it (platform/db/PlatformTablesArchCopyToKeyProvider.cpp); this is its binding.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyToKeyProvider_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, keyProviderId, 0)

DB_TABLE_FAMILY(ArchCopyToKeyProvider, ArchCopyToKeyProvider_COLUMNS, "ArchCopyToKeyProvider", "1.0.0.1",
                "platform/managers/tables/ArchCopyToKeyProvider", 1, "copyId", DB_KEYS("copyId"), "", DB_NO_FKS)
// clang-format on
