// The entities of a storage policy's application subset for its backup copy (snapshot to tape), with
// their include, exclude and hidden marks, as one user sees them.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupAppSubsetNewView_COLUMNS(COL) \
    COL(i, clientGroupID, 0) \
    COL(s, clientGroupName, 511) \
    COL(i, clientId, 0) \
    COL(u, clientName, 1021) \
    COL(u, netHostName, 1021) \
    COL(i, appTypeId, 0) \
    COL(s, appTypename, 256) \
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

DB_PROC_FAMILY(ArchGroupAppSubsetForBackupCopyNewView, ArchGroupAppSubsetNewView_COLUMNS,
               "archGroupAppSubsetForBackupCopyNewView", "include/Db/Proc/archGroupAppSubsetForBackupCopyNewView",
               570, "00010001000200050000", "%d,%d,%d,%d",
               DB_INPUTS(int /*storage policy id*/, int, int, int /*user id*/))
// clang-format on
