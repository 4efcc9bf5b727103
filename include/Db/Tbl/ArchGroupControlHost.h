// Links a storage policy to its snapshot control host. The table declares no key: readers take the
// first row the statement returns for a policy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupControlHost_COLUMNS(COL) \
    COL(i, ArchGroupId, 0) \
    COL(i, ControlHostId, 0) \
    COL(i, Flags, 0) \
    COL(i, ReserveField1, 0) \
    COL(i, ReserveField2, 0) \
    COL(u, ReserveFieldStr, 1021) \
    COL(i, SMReplicationProtocolType, 0)

DB_TABLE_FAMILY(ArchGroupControlHost, ArchGroupControlHost_COLUMNS,
    "ArchGroupControlHost", "1.4.200.2", "include/Db/Tbl/ArchGroupControlHost", 498,
    "", DB_NO_KEYS, "",
    DB_FKS({1, "SMControlHost", "ControlHostId", "ControlHostId"},
           {2, "ArchGroup", "ArchGroupId", "id"}))
// clang-format on
