// How a selective copy picks its jobs, one row per copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchSelectiveCopy_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, type, 0) \
    COL(i, numPeriod, 0) \
    COL(i, dayNumber, 0) \
    COL(x, startPeriod, 0) \
    COL(x, nextPeriod, 0) \
    COL(x, prevPeriodBegin, 0) \
    COL(x, nextPeriodEnd, 0)

DB_TABLE_FAMILY(ArchSelectiveCopy, ArchSelectiveCopy_COLUMNS,
    "archSelectiveCopy", "1.16.200.1", "include/Db/Tbl/archSelectiveCopy", 515,
    "copyId", DB_KEYS("copyId"), "",
    DB_FKS({1, "archGroupCopy", "copyId", "id"}))
// clang-format on
