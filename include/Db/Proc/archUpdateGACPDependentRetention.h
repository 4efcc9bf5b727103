// Gives a copy that follows a global auxiliary-copy policy the retention of that policy's copy; o_retcode 0
// when done, else why it was not (callers must read it: the call itself succeeds either way).
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchUpdateGACPDependentRetention_COLUMNS(COL) \
    COL(i, o_retcode, 0)

DB_PROC_FAMILY(ArchUpdateGACPDependentRetention, ArchUpdateGACPDependentRetention_COLUMNS,
               "archUpdateGACPDependentRetention", "include/Db/Proc/archUpdateGACPDependentRetention", 366,
               "00010001000200030000", "%d,%d",
               DB_INPUTS(int /*dependent copy id*/, int /*copy id of the global auxiliary-copy policy*/))
// clang-format on
