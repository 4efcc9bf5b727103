// Domains; a domain may name a parent domain.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_Zonera_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, number, 0) \
    COL(i, clientId, 0) \
    COL(i, parentId, 0) \
    COL(s, aliasName, 513) \
    COL(i, flags, 0) \
    COL(x, refTime, 0) \
    COL(s, userName, 513) \
    COL(s, userPassword, 2049) \
    COL(s, smtpServer, 513) \
    COL(s, timeZone, 2049) \
    COL(s, ipAddress, 51) \
    COL(x, modified, 0) \
    COL(i, znOpMode, 0) \
    COL(s, drIpAddress, 51) \
    COL(s, encNumber, 513) \
    COL(s, khGUID, 81) \
    COL(i, type, 0)

// The only foreign key points back at APP_Zonera itself, so parentId links a domain to another row
// of the same table. clientId declares no reference to APP_Client. userPassword and timeZone take
// the widest string length, 2049.
DB_TABLE_FAMILY(APP_Zonera, APP_Zonera_COLUMNS, "APP_Zonera", "1.20.278.3", "include/Db/Tbl/APP_Zonera", 656,
                "id", DB_KEYS("id"), "id", DB_FKS({1, "APP_Zonera", "parentId", "id"}))
// clang-format on
