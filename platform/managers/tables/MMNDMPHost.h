// NDMP file servers and the media agent that controls each of them.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMNDMPHost_COLUMNS(COL) \
    COL(i, NDMPHostId, 0) \
    COL(u, HostName, 1025) \
    COL(u, Description, 2049) \
    COL(i, Port, 0) \
    COL(s, UserName, 33) \
    COL(i, ClientId, 0) \
    COL(s, Vendor, 33)

DB_TABLE_FAMILY(MMNDMPHost, MMNDMPHost_COLUMNS, "MMNDMPHost", "1.0.0.1", "platform/managers/tables/MMNDMPHost", 1,
                "NDMPHostId", DB_KEYS("NDMPHostId"), "NDMPHostId", DB_NO_FKS)
// clang-format on
