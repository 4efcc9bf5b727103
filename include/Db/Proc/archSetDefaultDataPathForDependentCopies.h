// Gives every copy that depends on a copy a default data path.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchSetDefaultDataPathForDependentCopies_COLUMNS(COL)

DB_PROC_FAMILY(ArchSetDefaultDataPathForDependentCopies, ArchSetDefaultDataPathForDependentCopies_COLUMNS,
               "archSetDefaultDataPathForDependentCopies",
               "include/Db/Proc/archSetDefaultDataPathForDependentCopies", 352,
               "00010001000200100000", "%d,%d",
               DB_INPUTS(int /*copy id*/, int /*dependency kind: 1, 2 or 3*/))
// clang-format on
