// Master pools of libraries: a drive pool reaches its library through its master pool.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMMasterPool_COLUMNS(COL) \
    COL(i, MasterPoolId, 0) \
    COL(i, LibraryId, 0)

DB_TABLE_FAMILY(MMMasterPool, MMMasterPool_COLUMNS, "MMMasterPool", "1.0.0.1", "platform/managers/tables/MMMasterPool", 1,
                "MasterPoolId", DB_KEYS("MasterPoolId"), "MasterPoolId", DB_NO_FKS)
// clang-format on
