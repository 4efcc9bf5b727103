// The entities of a copy's application subset that the requesting user may see, one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyAppSubsetForGUI_COLUMNS(COL) \
    COL(i, clientGroupID, 0) \
    COL(s, clientGroupName, 511) \
    COL(i, clientId, 0) \
    COL(u, clientName, 1021) \
    COL(i, appTypeId, 0) \
    COL(u, appTypename, 1021) \
    COL(i, Instanceid, 0) \
    COL(u, instanceName, 1021) \
    COL(i, backupsetId, 0) \
    COL(u, backuupSetName, 1021) \
    COL(i, subclientId, 0) \
    COL(u, subclientName, 1021) \
    COL(i, include, 0) \
    COL(i, exclude, 0) \
    COL(i, entityType, 0) \
    COL(i, isHidden, 0)

DB_PROC_FAMILY(ArchCopyAppSubsetForGUI, ArchCopyAppSubsetForGUI_COLUMNS,
               "archCopyAppSubsetForGUI", "include/Db/Proc/archCopyAppSubsetForGUI", 556,
               "00010001000200100000", "%d,%d,%d,%d,%d",
               DB_INPUTS(int /*copy id*/,
                         int /*storage policy id*/,
                         int /*request value passed through*/,
                         int /*request value passed through*/,
                         int /*requesting user id*/))
// clang-format on
