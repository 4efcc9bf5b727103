// Drive pools: served by one media agent, belonging to a library through their master pool.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMDrivePool_COLUMNS(COL) \
    COL(i, DrivePoolId, 0) \
    COL(u, DrivePoolName, 257) \
    COL(i, DrivePoolSoftState, 0) \
    COL(i, DrivePoolEnabled, 0) \
    COL(i, ReservedDrives, 0) \
    COL(i, DrivePoolType, 0) \
    COL(i, MaxDrivesToSwitch, 0) \
    COL(s, CopyMgrAccessPath, 65) \
    COL(i, CopyManagerCtrlId, 0) \
    COL(i, CostCategoryId, 0) \
    COL(u, Descript, 0) \
    COL(i, ClientId, 0) \
    COL(i, MasterPoolId, 0) \
    COL(i, NDMPHostId, 0) \
    COL(i, RMStatus, 0) \
    COL(i, RMStatusUpdateTime, 0) \
    COL(i, origZNId, 0) \
    COL(i, origDrivePoolId, 0)

DB_TABLE_FAMILY(MMDrivePool, MMDrivePool_COLUMNS,
    "MMDrivePool", "1.24.276.2", "include/Db/Tbl/MMDrivePool", 650,
    "DrivePoolId", DB_KEYS("DrivePoolId"), "DrivePoolId",
    DB_FKS({1, "MMCopyManagerCtrl", "CopyManagerCtrlId", "CopyManagerCtrlId"}))
// clang-format on
