// Basic retention rule of a storage policy copy, one row per copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAgingRule_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, retentionDays, 0) \
    COL(i, fullCycles, 0) \
    COL(i, flags, 0) \
    COL(i, weekStart, 0) \
    COL(i, monthStart, 0) \
    COL(i, yearStart, 0) \
    COL(i, archiverRetDays, 0) \
    COL(i, retentionJobs, 0) \
    COL(i, minutesSinceDayStarts, 0)

DB_TABLE_FAMILY(ArchAgingRule, ArchAgingRule_COLUMNS,
    "archAgingRule", "1.24.200.1", "include/Db/Tbl/archAgingRule", 525,
    "copyId", DB_KEYS("copyId"), "",
    DB_FKS({1, "archGroupCopy", "copyId", "id"}))
// clang-format on
