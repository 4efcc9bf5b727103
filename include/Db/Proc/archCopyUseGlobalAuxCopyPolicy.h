// Makes a copy use a global auxiliary-copy policy; o_retVal 0 when done, else the refusal's code.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyUseGlobalAuxCopyPolicy_COLUMNS(COL) \
    COL(i, o_retVal, 0)

DB_PROC_FAMILY(ArchCopyUseGlobalAuxCopyPolicy, ArchCopyUseGlobalAuxCopyPolicy_COLUMNS,
               "archCopyUseGlobalAuxCopyPolicy", "include/Db/Proc/archCopyUseGlobalAuxCopyPolicy", 371,
               "00010003006000060000", "%d,%d,%d",
               DB_INPUTS(int /*copy id*/, int /*global auxiliary-copy policy id*/, int /*always 0*/))
// clang-format on
