// A job's content-indexing state, time and cloud.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchJobContentIndexingInfo_COLUMNS(COL) \
    COL(i, o_contentIndexFlag, 0) \
    COL(i, o_contentIndexTime, 0) \
    COL(i, o_cloudId, 0)

DB_PROC_FAMILY(ArchJobContentIndexingInfo, ArchJobContentIndexingInfo_COLUMNS,
               "archJobContentIndexingInfo", "include/Db/Proc/archJobContentIndexingInfo", 389,
               "00010002020000020000", "%d,%d",
               DB_INPUTS(int /*job id*/, int /*Zonera id*/))
// clang-format on
