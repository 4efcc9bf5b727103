// Volumes written to media; a volume of a deduplicating copy belongs to one deduplication store. A copy
// writes to the volumes of its own that are active.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMVolume_COLUMNS(COL) \
    COL(i, VolumeId, 0) \
    COL(i, SIDBStoreId, 0) \
    COL(i, MediaId, 0) \
    COL(i, CopyId, 0) \
    COL(i, IsActive, 0)

DB_TABLE_FAMILY(MMVolume, MMVolume_COLUMNS, "MMVolume", "1.0.0.1", "platform/managers/tables/MMVolume", 1,
                "VolumeId", DB_KEYS("VolumeId"), "VolumeId", DB_NO_FKS)
// clang-format on
