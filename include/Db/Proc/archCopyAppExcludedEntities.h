// The subclients that a storage policy copy's application association excludes, with their client group.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAppExcludedEntities_COLUMNS(COL) \
    COL(i, clientGroupId, 0) \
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
    COL(u, subclientName, 1021)

DB_PROC_FAMILY(ArchCopyAppExcludedEntities, ArchAppExcludedEntities_COLUMNS, "archCopyAppExcludedEntities",
               "include/Db/Proc/archCopyAppExcludedEntities", 508, "00010001000200010000", "%d,%d,'%s'",
               DB_INPUTS(int /*copy id*/, int /*storage policy id*/, const char* /*request XML or ""*/))
// clang-format on
