// Links of applications to data paths, with a precedence.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_AppToDataPath_COLUMNS(COL) \
    COL(i, componentNameId, 0) \
    COL(i, dataType, 0) \
    COL(i, dataPathId, 0) \
    COL(i, precedence, 0) \
    COL(i, flags, 0) \
    COL(i, backupType, 0)

// The key is four of the six columns, leaving precedence and flags out of it, and the empty
// argument after the keys names no identity column. dataPathId refers to MMDataPath and
// componentNameId to the id of APP_Application.
DB_TABLE_FAMILY(APP_AppToDataPath, APP_AppToDataPath_COLUMNS, "APP_AppToDataPath", "1.12.178.2",
                "include/Db/Tbl/APP_AppToDataPath", 497, "componentNameId, dataType, dataPathId, backupType",
                DB_KEYS("componentNameId", "dataType", "dataPathId", "backupType"), "",
                DB_FKS({1, "MMDataPath", "dataPathId", "DataPathId"},
                       {2, "APP_Application", "componentNameId", "id"}))
// clang-format on
