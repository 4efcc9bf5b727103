// The subclients whose jobs a storage policy content-indexes, by the ids of their application tree.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define ContentIndexedApp_COLUMNS(COL) \
    COL(i, archGroupId, 0) \
    COL(i, entryValue, 0) \
    COL(i, clientId, 0) \
    COL(i, appTypeId, 0) \
    COL(i, instanceId, 0) \
    COL(i, backupSetId, 0) \
    COL(i, subclientId, 0)

DB_TABLE_FAMILY(ContentIndexedApp, ContentIndexedApp_COLUMNS, "archContentIndexingApp", "1.0.0.1",
                "platform/managers/tables/archContentIndexingApp", 1, "archGroupId, clientId, subclientId",
                DB_KEYS("archGroupId", "clientId", "appTypeId", "instanceId", "backupSetId", "subclientId"), "",
                DB_NO_FKS)
// clang-format on
