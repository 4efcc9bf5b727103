// What a new snapshot data set of a copy needs: application, control host, storage-service relation
// and Zonera name; retCode 128 when no storage service was made for the copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchLREPGetInfoForNewSnapDataSet_COLUMNS(COL) \
    COL(i, retCode, 0) \
    COL(i, appId, 0) \
    COL(i, controlHostId, 0) \
    COL(i, SMRelationId, 0) \
    COL(u, extRelationId, 2049) \
    COL(s, ZoneraName, 513)

DB_PROC_FAMILY(ArchLREPGetInfoForNewSnapDataSet, ArchLREPGetInfoForNewSnapDataSet_COLUMNS,
               "archLREPGetInfoForNewSnapDataSet", "include/Db/Proc/archLREPGetInfoForNewSnapDataSet", 433,
               "00010006006000030000", "%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*copy id*/))
// clang-format on
