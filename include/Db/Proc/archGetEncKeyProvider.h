// The encryption key providers a user may see, as one XML text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetEncKeyProvider_COLUMNS(COL) \
    COL(s, o_keyProvidersXml, 0)

DB_PROC_FAMILY(ArchGetEncKeyProvider, ArchGetEncKeyProvider_COLUMNS, "archGetEncKeyProvider",
               "include/Db/Proc/archGetEncKeyProvider", 390, "00010001000200070000", "%d,%d,%d,%d",
               DB_INPUTS(int /*user id*/, int /*provider id or 0*/, int, int))
// clang-format on
