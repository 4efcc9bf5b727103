// The entities that a storage policy copy's application association includes.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAppIncludedEntities_COLUMNS(COL) \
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
    COL(i, entityType, 0)

DB_PROC_FAMILY(ArchCopyAppIncludedEntities, ArchAppIncludedEntities_COLUMNS, "archCopyAppIncludedEntities",
               "include/Db/Proc/archCopyAppIncludedEntities", 511, "00010001000200030000", "%d,%d,'%s'",
               DB_INPUTS(int /*copy id*/, int /*storage policy id*/, const char* /*request XML*/))
// clang-format on
