// Links a storage policy copy to the global policy it uses, one row per copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyToGlobalPolicy_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, globalPolicyId, 0) \
    COL(i, flags, 0)

DB_TABLE_FAMILY(ArchCopyToGlobalPolicy, ArchCopyToGlobalPolicy_COLUMNS,
    "archCopyToGlobalPolicy", "1.1.2.2", "include/Db/Tbl/archCopyToGlobalPolicy", 462,
    "copyId", DB_KEYS("copyId"), "",
    DB_FKS({1, "archGroupCopy", "copyId", "id"},
           {2, "archGroup", "globalPolicyId", "id"}))
// clang-format on
