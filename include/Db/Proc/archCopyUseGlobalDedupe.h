// Makes a copy use a global deduplication policy; o_retVal 0 when done, else the refusal's code.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyUseGlobalDedupe_COLUMNS(COL) \
    COL(i, o_retVal, 0)

DB_PROC_FAMILY(ArchCopyUseGlobalDedupe, ArchCopyUseGlobalDedupe_COLUMNS,
               "archCopyUseGlobalDedupe", "include/Db/Proc/archCopyUseGlobalDedupe", 373,
               "00010017004200200000", "%d,%d",
               DB_INPUTS(int /*copy id*/, int /*global deduplication policy id*/))
// clang-format on
