// The global auxiliary-copy policies a copy can follow, one row each with streams and retention.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGlobalAuxCopyPolicyList_COLUMNS(COL) \
    COL(i, o_archGroupId, 0) \
    COL(u, o_archGroupName, 1021) \
    COL(i, o_streamCount, 0) \
    COL(i, o_retentionDays, 0) \
    COL(i, o_retentionCycles, 0)

DB_PROC_FAMILY(ArchGlobalAuxCopyPolicyList, ArchGlobalAuxCopyPolicyList_COLUMNS,
               "archGlobalAuxCopyPolicyList", "include/Db/Proc/archGlobalAuxCopyPolicyList", 412,
               "00010004006600030000", "%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*always 0*/))
// clang-format on
