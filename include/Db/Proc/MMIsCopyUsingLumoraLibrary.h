// Whether a storage policy copy writes to a library of the Lumora cloud storage service.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMIsCopyUsingLumoraLibrary_COLUMNS(COL) \
    COL(i, o_result, 0)

DB_PROC_FAMILY(MMIsCopyUsingLumoraLibrary, MMIsCopyUsingLumoraLibrary_COLUMNS, "MMIsCopyUsingLumoraLibrary",
               "include/Db/Proc/MMIsCopyUsingLumoraLibrary", __LINE__, "00010002000400020000", "%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*copy id*/))
// clang-format on
