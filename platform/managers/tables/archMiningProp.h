// The mining properties of a storage policy, one row per policy, in the members' order of
// ArchGroupMiningProp_t.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define ArchMiningProp_COLUMNS(COL) \
    COL(i, archGroupId, 0) \
    COL(i, enabled, 0) \
    COL(i, type, 0) \
    COL(i, flags, 0) \
    COL(b, startTime, 0) \
    COL(i, deferredDays, 0) \
    COL(i, numPeriod, 0) \
    COL(i, dayNumber, 0) \
    COL(i, calendarId, 0) \
    COL(b, reserved1, 0) \
    COL(b, reserved2, 0) \
    COL(b, reserved3, 0) \
    COL(b, reserved4, 0)

DB_TABLE_FAMILY(ArchMiningProp, ArchMiningProp_COLUMNS, "archMiningProp", "1.0.0.1",
                "platform/managers/tables/archMiningProp", 1, "archGroupId", DB_KEYS("archGroupId"), "",
                DB_NO_FKS)
// clang-format on
