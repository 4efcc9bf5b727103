// Scale-out storage pools, one per global deduplication storage policy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMSDSStoragePool_COLUMNS(COL) \
    COL(i, StoragePoolId, 0) \
    COL(s, StoragePoolName, 1025) \
    COL(i, LibraryId, 0) \
    COL(i, GDSPId, 0) \
    COL(i, DisperseFactor, 0) \
    COL(i, RedundancyFactor, 0) \
    COL(i, NodesPerBlock, 0) \
    COL(i, StoragePoolEnabled, 0) \
    COL(s, NetworkInformation, 0) \
    COL(s, Metadata, 0) \
    COL(i, StoragePoolStatus, 0) \
    COL(b, Flags, 0)

// StoragePoolId is key, ordering column and identity column. LibraryId is the only declared
// reference, to MMLibrary, and GDSPId declares none. NetworkInformation and Metadata are string
// columns with length 0, and Flags is of type b.
DB_TABLE_FAMILY(MMSDSStoragePool, MMSDSStoragePool_COLUMNS,
    "MMSDSStoragePool", "1.1.2.6", "include/Db/Tbl/MMSDSStoragePool", 610,
    "StoragePoolId", DB_KEYS("StoragePoolId"), "StoragePoolId",
    DB_FKS({1, "MMLibrary", "LibraryId", "LibraryId"}))
// clang-format on
