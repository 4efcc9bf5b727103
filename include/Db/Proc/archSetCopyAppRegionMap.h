// Stores the region map of a copy's applications, given within the copy description's XML text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchSetCopyAppRegionMap_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(s, o_errorMessage, 8001)

DB_PROC_FAMILY(ArchSetCopyAppRegionMap, ArchSetCopyAppRegionMap_COLUMNS, "archSetCopyAppRegionMap",
               "include/Db/Proc/archSetCopyAppRegionMap", 384, "00010001000200060000", "%d,'%s'",
               DB_INPUTS(int /*copy id*/, const char* /*copy description XML*/))
// clang-format on
