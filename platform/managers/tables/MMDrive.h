// Drives of drive pools, with the media type and recording format they write and the access path of the
// device.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMDrive_COLUMNS(COL) \
    COL(i, DriveId, 0) \
    COL(i, DrivePoolId, 0) \
    COL(s, AccessPath, 1025) \
    COL(i, MediaTypeId, 0) \
    COL(i, RecordingFormatId, 0)

DB_TABLE_FAMILY(MMDrive, MMDrive_COLUMNS, "MMDrive", "1.0.0.1", "platform/managers/tables/MMDrive", 1,
                "DriveId", DB_KEYS("DriveId"), "DriveId", DB_NO_FKS)
// clang-format on
