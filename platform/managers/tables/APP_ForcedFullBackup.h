// Subclients whose next backup must be a full backup, whatever its schedule asks for.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define APP_ForcedFullBackup_COLUMNS(COL) \
    COL(i, appId, 0)

DB_TABLE_FAMILY(APP_ForcedFullBackup, APP_ForcedFullBackup_COLUMNS, "APP_ForcedFullBackup", "1.0.0.1", "platform/managers/tables/APP_ForcedFullBackup", 1,
                "appId", DB_KEYS("appId"), "", DB_NO_FKS)
// clang-format on
