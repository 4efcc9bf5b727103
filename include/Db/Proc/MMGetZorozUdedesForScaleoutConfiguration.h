// The ZorozUdedes that may take part in a scale-out configuration, each with its number of disks.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMGetZorozUdedesForScaleoutConfiguration_COLUMNS(COL) \
    COL(i, o_ZorozUdedeId, 0) \
    COL(s, o_ZorozUdedeName, 511) \
    COL(i, o_NumberOfDisks, 0) \
    COL(s, o_ZorozUdedeDisplayName, 511)

DB_PROC_FAMILY(MMGetZorozUdedesForScaleoutConfiguration, MMGetZorozUdedesForScaleoutConfiguration_COLUMNS,
               "MMGetZorozUdedesForScaleoutConfiguration",
               "include/Db/Proc/MMGetZorozUdedesForScaleoutConfiguration", __LINE__, "00d:0000000000000000",
               "%d,%d", DB_INPUTS(int /*Zonera id*/, int /*user id*/))
// clang-format on
