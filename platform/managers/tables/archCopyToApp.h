// The subclients a copy takes data from. A row whose ids are all 0 stands for every subclient of the
// policy; 0 at one level stands for every entity at that level. assocType 2 excludes what the row names.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define archCopyToApp_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, clientId, 0) \
    COL(i, appTypeId, 0) \
    COL(i, instanceId, 0) \
    COL(i, backupSetId, 0) \
    COL(i, subClientId, 0) \
    COL(i, clientGroupId, 0) \
    COL(i, assocType, 0)

DB_TABLE_FAMILY(archCopyToApp, archCopyToApp_COLUMNS, "archCopyToApp", "1.0.0.1", "platform/managers/tables/archCopyToApp", 1,
                "copyId", DB_NO_KEYS, "", DB_NO_FKS)
// clang-format on
