// Size information of storage policy copies, answered as one XML text for the request text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetStoragePolicyCopySizeInfo_COLUMNS(COL)

DB_PROC_FAMILY(ArchGetStoragePolicyCopySizeInfo, ArchGetStoragePolicyCopySizeInfo_COLUMNS,
               "archGetStoragePolicyCopySizeInfo", "include/Db/Proc/archGetStoragePolicyCopySizeInfo", 361,
               "00010001000200060000", "%d,%d,'%s'",
               DB_INPUTS(int /*the host's second number*/, int /*the host's first number*/,
                         const char* /*request XML*/))
// clang-format on
