// The copies that depend on a storage pool or a library, one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetDependentCopyListByEntity_COLUMNS(COL) \
    COL(i, spId, 0) \
    COL(u, spName, 577) \
    COL(i, copyId, 0) \
    COL(u, copyName, 257) \
    COL(i, copyType, 0) \
    COL(i, dedupeFlags, 0) \
    COL(i, storagePoolId, 0) \
    COL(u, storagePoolName, 577) \
    COL(i, retentionDays, 0) \
    COL(i, retentionCycles, 0)

DB_PROC_FAMILY(ArchGetDependentCopyListByEntity, ArchGetDependentCopyListByEntity_COLUMNS,
               "ArchGetDependentCopyListByEntity", "include/Db/Proc/ArchGetDependentCopyListByEntity", 474,
               "00d:0000000000000000", "%d,%d",
               DB_INPUTS(int /*entity id*/, int /*entity type: 160 storage pool, 9 library*/))
// clang-format on
