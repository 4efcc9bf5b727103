// Which device a mount path is written through.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMMountPathToStorageDevice_COLUMNS(COL) \
    COL(i, MountPathId, 0) \
    COL(i, DeviceId, 0)

DB_TABLE_FAMILY(MMMountPathToStorageDevice, MMMountPathToStorageDevice_COLUMNS, "MMMountPathToStorageDevice", "1.0.0.1", "platform/managers/tables/MMMountPathToStorageDevice", 1,
                "MountPathId, DeviceId", DB_KEYS("MountPathId", "DeviceId"), "", DB_NO_FKS)
// clang-format on
