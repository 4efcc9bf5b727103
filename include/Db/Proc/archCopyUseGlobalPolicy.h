// Makes a copy use a global storage policy; o_retVal 0 when done, else the refusal's code.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyUseGlobalPolicy_COLUMNS(COL) \
    COL(i, o_retVal, 0)

DB_PROC_FAMILY(ArchCopyUseGlobalPolicy, ArchCopyUseGlobalPolicy_COLUMNS,
               "archCopyUseGlobalPolicy", "include/Db/Proc/archCopyUseGlobalPolicy", 371,
               "00010001000200060000", "%d,%d,%d",
               DB_INPUTS(int /*copy id*/, int /*global storage policy id*/, int /*always 0*/))
// clang-format on
