// Client groups associated with storage pools. The table itself is declared with the procedure bodies
// that read it (platform/db/PlatformTablesarchStoragePoolClientGroup.cpp); this is its binding.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define archStoragePoolClientGroup_COLUMNS(COL) \
    COL(i, storagePoolId, 0) \
    COL(i, clientGroupId, 0)

DB_TABLE_FAMILY(archStoragePoolClientGroup, archStoragePoolClientGroup_COLUMNS, "archStoragePoolClientGroup",
                "1.0.0.1", "platform/managers/tables/archStoragePoolClientGroup", 1, "storagePoolId, clientGroupId",
                DB_KEYS("storagePoolId", "clientGroupId"), "", DB_NO_FKS)
// clang-format on
