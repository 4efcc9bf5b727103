// Media refresh settings of a storage policy copy, one row per copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyMediaRefreshProp_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, targetCopyId, 0) \
    COL(i, flags, 0) \
    COL(i, daysAfterWritten, 0) \
    COL(i, daysBeforeAged, 0) \
    COL(i, percentage, 0)

// Both keys reference archGroupCopy, so the registry's map keeps only the later one (targetCopyId).
DB_TABLE_FAMILY(ArchCopyMediaRefreshProp, ArchCopyMediaRefreshProp_COLUMNS,
    "archCopyMediaRefreshProp", "1.3.278.1", "include/Db/Tbl/archCopyMediaRefreshProp", 488,
    "copyId", DB_KEYS("copyId"), "",
    DB_FKS({1, "archGroupCopy", "copyId", "id"},
           {2, "archGroupCopy", "targetCopyId", "id"}))
// clang-format on
