// Records the client groups a storage pool is associated with, from the whole update request, and answers
// with the groups whose association the caller must now make.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchUpdateStoragePoolClientGroupAssociation_COLUMNS(COL) \
    COL(i, o_ClientGroupId, 0) \
    COL(s, o_ClientGroupName, 2049)

DB_PROC_FAMILY(ArchUpdateStoragePoolClientGroupAssociation,
               ArchUpdateStoragePoolClientGroupAssociation_COLUMNS,
               "archUpdateStoragePoolClientGroupAssociation",
               "include/Db/Proc/archUpdateStoragePoolClientGroupAssociation", 387, "00010001000200030000",
               "%d,'%s'", DB_INPUTS(int /*storage pool id*/, const char* /*update request XML*/))
// clang-format on
