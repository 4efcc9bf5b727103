// Gives a copy that now depends on a global policy that policy's encryption; o_retcode 0 when done.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchUpdateGlobalDependentEncryption_COLUMNS(COL) \
    COL(i, o_retcode, 0)

DB_PROC_FAMILY(ArchUpdateGlobalDependentEncryption, ArchUpdateGlobalDependentEncryption_COLUMNS,
               "archUpdateGlobalDependentEncryption",
               "include/Db/Proc/archUpdateGlobalDependentEncryption", 366,
               "00010001000200050000", "%d,%d",
               DB_INPUTS(int /*copy id*/, int /*global policy id*/))
// clang-format on
