// Applications (subclients) of clients, with the storage policies that take their data and logs. The row
// is also part of the imported archive-file lookup's result record, so its layout must not change.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_Application_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, clientId, 0) \
    COL(i, appTypeId, 0) \
    COL(i, instance, 0) \
    COL(i, backupSet, 0) \
    COL(i, appNumber, 0) \
    COL(i, dataArchGrpID, 0) \
    COL(i, logArchGrpID, 0) \
    COL(x, refTime, 0) \
    COL(x, modified, 0) \
    COL(s, subclientName, 257) \
    COL(i, subclientStatus, 0) \
    COL(i, znpId, 0) \
    COL(x, znpTime, 0) \
    COL(i, origZNId, 0) \
    COL(s, GUID, 65)

// Both storage-policy keys refer to archGroup; the later one is the entry the registry keeps.
DB_TABLE_FAMILY(APP_Application, APP_Application_COLUMNS, "APP_Application", "1.38.2.9",
                "include/Db/Tbl/APP_Application", 641, "id", DB_KEYS("id"), "id",
                DB_FKS({1, "APP_client", "clientId", "id"},
                       {2, "APP_bNYType", "appTypeId", "type"},
                       {3, "APP_InstanceName", "instance", "id"},
                       {4, "APP_BackupSetName", "backupSet", "id"},
                       {5, "archGroup", "dataArchGrpID", "id"},
                       {6, "archGroup", "logArchGrpID", "id"}))
// clang-format on
