// Encryption key providers by id and name. The table itself is declared with the procedure bodies that
// read it (platform/db/PlatformTablesArchEncKeyProvider.cpp); this is its binding.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchEncKeyProvider_COLUMNS(COL) \
    COL(i, keyProviderId, 0) \
    COL(u, keyProviderName, 0) \
    COL(i, keyProviderType, 0) \
    COL(s, GUID, 0)

DB_TABLE_FAMILY(ArchEncKeyProvider, ArchEncKeyProvider_COLUMNS, "ArchEncKeyProvider", "1.0.0.1",
                "platform/managers/tables/ArchEncKeyProvider", 1, "keyProviderId", DB_KEYS("keyProviderId"),
                "keyProviderId", DB_NO_FKS)
// clang-format on
