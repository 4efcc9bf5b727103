// The entity-extraction client associations of a storage policy, as a user in a locale sees them, as one
// serialized message text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define AppGetEntityClientAssoc_COLUMNS(COL) \
    COL(s, o_XMLStr, 0)

DB_PROC_FAMILY(AppGetEntityClientAssoc, AppGetEntityClientAssoc_COLUMNS, "AppGetEntityClientAssoc",
               "include/Db/Proc/AppGetEntityClientAssoc", __LINE__, "00010005003400150000", "%d,%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*locale id*/, int /*user id*/))
// clang-format on
