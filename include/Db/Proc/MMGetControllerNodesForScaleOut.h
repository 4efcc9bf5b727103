// The controller nodes (clients) of a scale-out storage pool, given the pool's name.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMGetControllerNodesForScaleOut_COLUMNS(COL) \
    COL(i, clientId, 0) \
    COL(i, isDDBDiskConfigured, 0) \
    COL(i, isNewlyAdded, 0)

DB_PROC_FAMILY(MMGetControllerNodesForScaleOut, MMGetControllerNodesForScaleOut_COLUMNS,
               "MMGetControllerNodesForScaleOut", "include/Db/Proc/MMGetControllerNodesForScaleOut", __LINE__,
               "00d:0000000000000000", "N'%s'", DB_INPUTS(const char* /*storage pool name*/))
// clang-format on
