// Extended retention rules of a storage policy copy, one row per copy and rule kind.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAgingRuleExtended_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, retentionDays, 0) \
    COL(i, retentionRule, 0) \
    COL(x, currPeriodBegin, 0) \
    COL(x, currPeriodEnd, 0) \
    COL(x, prevPeriodBegin, 0) \
    COL(x, nextPeriodEnd, 0) \
    COL(i, GraceDays, 0) \
    COL(i, EveryXHours, 0)

// Ordered by the rule kind alone, not by the whole key.
DB_TABLE_FAMILY(ArchAgingRuleExtended, ArchAgingRuleExtended_COLUMNS,
    "archAgingRuleExtended", "1.12.200.2", "include/Db/Tbl/archAgingRuleExtended", 515,
    "retentionRule", DB_KEYS("copyId", "retentionRule"), "",
    DB_FKS({1, "archGroupCopy", "copyId", "id"}))
// clang-format on
