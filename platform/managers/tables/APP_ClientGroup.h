// Client groups by name. The table itself is declared with the cursor bodies that read it
// (platform/db/PlatformTablesCursors.cpp); this is its binding.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_ClientGroup_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(u, name, 0)

DB_TABLE_FAMILY(APP_ClientGroup, APP_ClientGroup_COLUMNS, "APP_ClientGroup", "1.0.0.1",
                "platform/managers/tables/APP_ClientGroup", 1, "id", DB_KEYS("id"), "id", DB_NO_FKS)
// clang-format on
