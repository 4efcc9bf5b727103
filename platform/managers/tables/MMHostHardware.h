// The hardware of media hosts that the media library has examined for scale-out pools, one row per host.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMHostHardware_COLUMNS(COL) \
    COL(i, ClientId, 0) \
    COL(s, PlatformModel, 257) \
    COL(i, CpuCores, 0) \
    COL(i, MemoryGB, 0) \
    COL(i, DataDisks, 0) \
    COL(i, CacheDisks, 0) \
    COL(i, NetworkGbps, 0) \
    COL(i, ScaleOutQualified, 0)

DB_TABLE_FAMILY(MMHostHardware, MMHostHardware_COLUMNS, "MMHostHardware", "1.0.0.1",
                "platform/managers/tables/MMHostHardware", 1, "ClientId", DB_KEYS("ClientId"), "", DB_NO_FKS)
// clang-format on
