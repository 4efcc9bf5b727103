// The global deduplication policies a copy can use, one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGlobalDedupePolicyList_COLUMNS(COL) \
    COL(i, o_archGroupId, 0) \
    COL(u, o_archGroupName, 1021)

DB_PROC_FAMILY(ArchGlobalDedupePolicyList, ArchGlobalDedupePolicyList_COLUMNS,
               "archGlobalDedupePolicyList", "include/Db/Proc/archGlobalDedupePolicyList", 383,
               "00010007005400040000", "%d,%d,%d",
               DB_INPUTS(int /*library id*/, int /*media agent client id*/, int /*storage policy id*/))
// clang-format on
