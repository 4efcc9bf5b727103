// Records a snapshot data set against the subclients; retVal 0 or below when recorded.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAddDataSetSubClientMap_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_PROC_FAMILY(ArchAddDataSetSubClientMap, ArchAddDataSetSubClientMap_COLUMNS,
               "archAddDataSetSubClientMap", "include/Db/Proc/archAddDataSetSubClientMap", 376,
               "00010001006000020000", "%d,%d,N'%s',N'%s',%d,%d,%d,%d",
               DB_INPUTS(int /*control host id*/,
                         int /*storage-service relation id*/,
                         const char* /*data set id as text*/,
                         const char* /*data set name*/,
                         int /*flag word*/,
                         int /*application id*/,
                         int /*the same flag word*/,
                         int /*storage policy id*/))
// clang-format on
