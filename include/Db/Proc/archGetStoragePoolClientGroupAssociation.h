// Every client group, each marked whether it is associated with a storage pool.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetStoragePoolClientGroupAssociation_COLUMNS(COL) \
    COL(i, o_AssociatedClientGroupId, 0) \
    COL(s, o_AssociatedClientGroupName, 2049) \
    COL(i, o_IsAssociated, 0)

DB_PROC_FAMILY(ArchGetStoragePoolClientGroupAssociation, ArchGetStoragePoolClientGroupAssociation_COLUMNS,
               "archGetStoragePoolClientGroupAssociation",
               "include/Db/Proc/archGetStoragePoolClientGroupAssociation", 396, "00010001000200040000", "%d",
               DB_INPUTS(int /*storage pool id*/))
// clang-format on
