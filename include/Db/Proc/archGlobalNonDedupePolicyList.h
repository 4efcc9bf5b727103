// The global storage policies without deduplication a copy can use, one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGlobalNonDedupePolicyList_COLUMNS(COL) \
    COL(i, o_archGroupId, 0) \
    COL(u, o_archGroupName, 577) \
    COL(i, o_streamCount, 0) \
    COL(i, o_retentionDays, 0) \
    COL(i, o_retentionCycles, 0)

DB_PROC_FAMILY(ArchGlobalNonDedupePolicyList, ArchGlobalNonDedupePolicyList_COLUMNS,
               "archGlobalNonDedupePolicyList", "include/Db/Proc/archGlobalNonDedupePolicyList", 412,
               "00010001000200050000", "%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*always 0*/))
// clang-format on
