// The storage policies and copies that use a library, as far as a user may see them; the rows of one
// storage policy come together.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMS2getArchGrpNCopyListByLibIdAndUserPermissions_COLUMNS(COL) \
    COL(i, groupId, 0) \
    COL(u, groupName, 1021) \
    COL(i, copyId, 0) \
    COL(u, copyName, 1021)

DB_PROC_FAMILY(MMS2getArchGrpNCopyListByLibIdAndUserPermissions,
               MMS2getArchGrpNCopyListByLibIdAndUserPermissions_COLUMNS,
               "MMS2getArchGrpNCopyListByLibIdAndUserPermissions",
               "include/Db/Proc/MMS2getArchGrpNCopyListByLibIdAndUserPermissions", __LINE__,
               "00010003019800030000", "%d,%d", DB_INPUTS(int /*library id*/, int /*user id*/))
// clang-format on
