// A drive pool's library, media agent, the NDMP host of a NAS drive pool and its cost attributes.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMS2GetDrivePoolInfo_COLUMNS(COL) \
    COL(i, o_libraryId, 0) \
    COL(s, o_libraryName, 256) \
    COL(u, o_libraryAliasName, 1021) \
    COL(u, o_drivePoolName, 1021) \
    COL(i, o_softState, 0) \
    COL(i, o_enabled, 0) \
    COL(i, o_drivePoolType, 0) \
    COL(i, o_maxDrivesToSwitch, 0) \
    COL(i, o_totalDrives, 0) \
    COL(i, o_hostClientId, 0) \
    COL(u, o_hostClientName, 1021) \
    COL(u, o_hostName, 1021) \
    COL(i, o_hostClientReleaseId, 0) \
    COL(i, o_libraryType, 0) \
    COL(i, o_BarCodeReaderPresent, 0) \
    COL(i, o_costCategoryId, 0) \
    COL(u, o_DisplayName, 1021) \
    COL(u, o_Description, 1021) \
    COL(i, o_UnitType, 0) \
    COL(b, o_UnitCost, 0) \
    COL(i, o_ndmpHostClientId, 0) \
    COL(u, o_ndmpHostName, 1021) \
    COL(u, o_DrivePoolDescription, 1021)

DB_PROC_FAMILY(MMS2GetDrivePoolInfo, MMS2GetDrivePoolInfo_COLUMNS, "MMS2GetDrivePoolInfo",
               "include/Db/Proc/MMS2GetDrivePoolInfo", __LINE__, "00010014003600030000", "%d",
               DB_INPUTS(int /*drive pool id*/))
// clang-format on
