// The subclients of one application type that a copy can hold, with the copy's selection code.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyGetSubclientByAppType_COLUMNS(COL) \
    COL(i, o_clientId, 0) \
    COL(u, o_clientName, 1021) \
    COL(u, o_netHostName, 1021) \
    COL(i, o_appTypeId, 0) \
    COL(s, o_appTypename, 256) \
    COL(i, o_Instanceid, 0) \
    COL(u, o_instanceName, 1021) \
    COL(i, o_backupsetId, 0) \
    COL(u, o_backupSetName, 1021) \
    COL(i, o_subclientId, 0) \
    COL(u, o_subclientName, 1021) \
    COL(i, o_isSelected, 0)

DB_PROC_FAMILY(ArchCopyGetSubclientByAppType, ArchCopyGetSubclientByAppType_COLUMNS,
               "archCopyGetSubclientByAppType", "include/Db/Proc/archCopyGetSubclientByAppType", 502,
               "00010009004200060000", "%d,%d,%d",
               DB_INPUTS(int /*copy id*/, int /*storage policy id*/, int /*application type*/))
// clang-format on
