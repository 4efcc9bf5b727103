// The subclients of a storage policy, each marked when the policy's backup copy takes it.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupAppSubsetForBackupCopy_COLUMNS(COL) \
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
    COL(i, isSelected, 0)

DB_PROC_FAMILY(ArchGroupAppSubsetForBackupCopy, ArchGroupAppSubsetForBackupCopy_COLUMNS,
               "archGroupAppSubsetForBackupCopy", "include/Db/Proc/archGroupAppSubsetForBackupCopy", 503,
               "00010001000200050000", "%d,'%s'",
               DB_INPUTS(int /*storage policy id*/, const char* /*empty text*/))
// clang-format on
