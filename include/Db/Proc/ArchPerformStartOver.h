// Starts a storage policy over: one row per affected subclient, or an error row.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchPerformStartOver_COLUMNS(COL) \
    COL(i, errorCode, 0) \
    COL(s, errorMsg, 0) \
    COL(i, appId, 0) \
    COL(u, clientName, 1021) \
    COL(u, appTypeName, 1021) \
    COL(u, instanceName, 1021) \
    COL(u, backupsetName, 1021) \
    COL(u, subclientName, 0) \
    COL(i, appTypeId, 0)

DB_PROC_FAMILY(ArchPerformStartOver, ArchPerformStartOver_COLUMNS, "ArchPerformStartOver",
               "include/Db/Proc/ArchPerformStartOver", 505, "00d:0000000000000000", "%d",
               DB_INPUTS(int /*storage policy id*/))
// clang-format on
