// Data paths of storage policy copies: media agent, drive pool and spare group a copy writes through.
#pragma once

#include "Db/TWDBFamily.h"

// The identity column is the sixth, not the first.
// clang-format off
#define MMDataPath_COLUMNS(COL) \
    COL(i, CopyId, 0) \
    COL(i, DrivePoolId, 0) \
    COL(i, HostClientId, 0) \
    COL(i, Flag, 0) \
    COL(i, SpareGroupId, 0) \
    COL(i, DataPathId, 0) \
    COL(i, ReadinessFlag, 0) \
    COL(i, Priority, 0) \
    COL(i, IsHardwareCompressed, 0) \
    COL(i, ChunkSizeMB, 0) \
    COL(i, FlushBlockSizeKB, 0) \
    COL(i, UseHardwareEncryption, 0)

DB_TABLE_FAMILY(MMDataPath, MMDataPath_COLUMNS,
    "MMDataPath", "1.7.210.2", "include/Db/Tbl/MMDataPath", 574,
    "DataPathId", DB_KEYS("DataPathId"), "DataPathId",
    DB_FKS({1, "archGroupCopy", "CopyId", "id"},
           {2, "MMDrivePool", "DrivePoolId", "DrivePoolId"},
           {3, "APP_Client", "HostClientId", "id"},
           {4, "MMSpareGroup", "SpareGroupId", "SpareGroupId"}))
// clang-format on
