// Deferred-catalog properties of a storage policy, one row per policy.
#pragma once

#include "Db/TWDBFamily.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"

// clang-format off
DB_TABLE_FAMILY(ArchDeferredCatalogProp, ArchMaterializeSnapshotProp_COLUMNS,
    "ArchDeferredCatalogProp", "1.1.66.1", "include/Db/Tbl/ArchDeferredCatalogProp", 585,
    "archGroupId", DB_KEYS("archGroupId"), "",
    DB_FKS({1, "archGroup", "archGroupId", "id"}))
// clang-format on
