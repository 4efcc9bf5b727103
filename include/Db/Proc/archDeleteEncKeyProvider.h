// Deletes an encryption key provider.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchDeleteEncKeyProvider_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(u, o_errorStr, 4097)

DB_PROC_FAMILY(ArchDeleteEncKeyProvider, ArchDeleteEncKeyProvider_COLUMNS, "archDeleteEncKeyProvider",
               "include/Db/Proc/archDeleteEncKeyProvider", 380, "00010001000200070000", "%d,%lld",
               DB_INPUTS(int /*provider id*/, long long /*locale id*/))
// clang-format on
