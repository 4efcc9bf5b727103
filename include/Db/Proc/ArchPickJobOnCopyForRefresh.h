// Picks the jobs of a deduplication copy for refresh, or withdraws the pick; the jobs and the choice come
// in the request text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchPickJobOnCopyForRefresh_COLUMNS(COL) \
    COL(i, o_retVal, 0) \
    COL(i, o_tranCopyId, 0) \
    COL(s, o_jobs, 0)

DB_PROC_FAMILY(ArchPickJobOnCopyForRefresh, ArchPickJobOnCopyForRefresh_COLUMNS, "ArchPickJobOnCopyForRefresh",
               "include/Db/Proc/ArchPickJobOnCopyForRefresh", 414, "00d:0000000000000000", "'%s',%d,%d",
               DB_INPUTS(const char* /*request XML*/, int /*storage policy id*/, int /*copy id*/))
// clang-format on
