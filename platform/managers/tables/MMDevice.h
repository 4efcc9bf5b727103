// Devices of libraries; a disk library's mount paths are devices too. (The device record MMDevice_t is the
// platform's own, so the binding is MMDeviceTbl.)
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMDeviceTbl_COLUMNS(COL) \
    COL(i, DeviceId, 0) \
    COL(u, DeviceName, 513) \
    COL(i, LibraryId, 0) \
    COL(i, DeviceTypeId, 0)

DB_TABLE_FAMILY(MMDeviceTbl, MMDeviceTbl_COLUMNS, "MMDevice", "1.0.0.1", "platform/managers/tables/MMDevice", 1,
                "DeviceId", DB_KEYS("DeviceId"), "DeviceId", DB_NO_FKS)
// clang-format on
