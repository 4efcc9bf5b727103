// The content-indexing rules of a storage policy, one row per policy, in the members' order of
// ArchContentIndexingRules_t.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define ArchContentIndexingProp_COLUMNS(COL) \
    COL(i, archGroupId, 0) \
    COL(i, enabled, 0) \
    COL(i, setting3, 0) \
    COL(i, flags, 0) \
    COL(i, cloudId, 0) \
    COL(b, startTime, 0) \
    COL(i, copyId, 0) \
    COL(i, setting8, 0) \
    COL(i, setting9, 0) \
    COL(i, setting10, 0) \
    COL(i, setting11, 0) \
    COL(b, reserved1, 0) \
    COL(b, reserved2, 0) \
    COL(i, setting12, 0) \
    COL(i, setting16, 0) \
    COL(i, setting17, 0) \
    COL(s, secondFilter, 0) \
    COL(s, firstFilter, 0) \
    COL(s, thirdFilter, 0) \
    COL(b, reserved3, 0) \
    COL(b, reserved4, 0) \
    COL(i, setting21, 0) \
    COL(i, createdHere, 0)

DB_TABLE_FAMILY(ArchContentIndexingProp, ArchContentIndexingProp_COLUMNS, "archContentIndexingProp", "1.0.0.1",
                "platform/managers/tables/archContentIndexingProp", 1, "archGroupId", DB_KEYS("archGroupId"), "",
                DB_NO_FKS)
// clang-format on
