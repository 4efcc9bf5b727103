// The clients of client groups. The table itself is declared with the cursor bodies that read it
// (platform/db/PlatformTablesCursors.cpp); this is its binding.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_ClientGroupAssoc_COLUMNS(COL) \
    COL(i, clientGroupId, 0) \
    COL(i, clientId, 0)

DB_TABLE_FAMILY(APP_ClientGroupAssoc, APP_ClientGroupAssoc_COLUMNS, "APP_ClientGroupAssoc", "1.0.0.1",
                "platform/managers/tables/APP_ClientGroupAssoc", 1, "clientId", DB_NO_KEYS, "", DB_NO_FKS)
// clang-format on
