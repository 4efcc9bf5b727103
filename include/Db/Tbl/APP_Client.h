// Client machines of the domain.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_Client_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(s, name, 511) \
    COL(i, simOperatingSystemId, 0) \
    COL(s, net_hostname, 511) \
    COL(s, client_password, 511) \
    COL(x, refTime, 0) \
    COL(x, modified, 0) \
    COL(i, offlineEntity, 0) \
    COL(x, offlineTimeStamp, 0) \
    COL(s, khHostName, 511) \
    COL(s, clientDescription, 0) \
    COL(s, jobResultDir, 511) \
    COL(i, clientSkewTime, 0) \
    COL(i, twdPort, 0) \
    COL(i, vennickPort, 0) \
    COL(i, status, 0) \
    COL(i, releaseId, 0) \
    COL(i, spaceCheckFlags, 0) \
    COL(i, znpId, 0) \
    COL(x, znpTime, 0) \
    COL(i, origZNId, 0) \
    COL(s, GUID, 65) \
    COL(i, specialClientFlags, 0) \
    COL(s, displayName, 511)

// id is the key, the ordering column and the identity column. Only two columns are declared as
// foreign keys: simOperatingSystemId and releaseId. znpId and origZNId declare no reference.
// clientDescription is the one string column with length 0. name, net_hostname and the other
// bounded strings take 511, apart from GUID at 65.
DB_TABLE_FAMILY(APP_Client, APP_Client_COLUMNS, "APP_Client", "1.63.2.10", "include/Db/Tbl/APP_Client", 746,
                "id", DB_KEYS("id"), "id",
                DB_FKS({1, "simOperatingSystem", "simOperatingSystemId", "id"},
                       {2, "simAllAstrelRel", "releaseId", "id"}))
// clang-format on
