// Scheduled tasks of a storage policy copy (the rules for starting a new deduplication store).
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchTask_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, type, 0) \
    COL(i, flags, 0) \
    COL(i, active, 0) \
    COL(i, periodType, 0) \
    COL(i, numPeriod, 0) \
    COL(i, dayNumber, 0) \
    COL(b, dataSizeGB, 0) \
    COL(t, lastEvent, 0) \
    COL(t, nextEvent, 0) \
    COL(i, percentCorruptLimit, 0)

DB_TABLE_FAMILY(ArchTask, ArchTask_COLUMNS,
    "archTask", "1.3.2.1", "include/Db/Tbl/archTask", 540,
    "id", DB_KEYS("id"), "id",
    DB_NO_FKS)
// clang-format on
