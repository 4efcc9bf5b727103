// Whether a copy may change between the synchronous and the selective copy type.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCheckCopyTypeConvAllowed_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(u, o_errorMessage, 4097)

DB_PROC_FAMILY(ArchCheckCopyTypeConvAllowed, ArchCheckCopyTypeConvAllowed_COLUMNS,
               "archCheckCopyTypeConvAllowed", "include/Db/Proc/archCheckCopyTypeConvAllowed", 380,
               "00d:0000000000000000", "%d,%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*copy id*/, int /*new copy type*/))
// clang-format on

// How callers read o_errorCode: -8 to -1 refuse the conversion and o_errorMessage says why; 0 and every
// other value let the update go on.
inline bool copyTypeConversionRefused(int errorCode) { return errorCode >= -8 && errorCode <= -1; }
