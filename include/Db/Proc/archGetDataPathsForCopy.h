// The data paths a copy can use, one row each with its drive pool, media agent, library and spare group.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetDataPathsForCopy_COLUMNS(COL) \
    COL(i, dataPathId, 0) \
    COL(i, drivePoolId, 0) \
    COL(u, drivePoolName, 1021) \
    COL(i, drivePoolType, 0) \
    COL(i, mountPathTypeId, 0) \
    COL(i, drivePoolNumDrives, 0) \
    COL(i, zorozUdedeId, 0) \
    COL(s, zorozUdedeName, 256) \
    COL(i, zorozUdedeReleaseId, 0) \
    COL(i, libraryId, 0) \
    COL(s, libraryName, 256) \
    COL(i, libraryTypeId, 0) \
    COL(u, libraryAliasName, 1021) \
    COL(i, libraryAttribute, 0) \
    COL(i, spareGroupId, 0) \
    COL(u, spareGroupName, 1021) \
    COL(i, indexCacheId, 0) \
    COL(u, indexCacheName, 1021) \
    COL(i, DPChunkSizeMB, 0) \
    COL(i, DPBlockSizeKB, 0) \
    COL(i, HWCompressionPossible, 0) \
    COL(i, clientId, 0) \
    COL(i, HWEncryptionPossible, 0) \
    COL(i, DeviceTypeId, 0)

DB_PROC_FAMILY(ArchGetDataPathsForCopy, ArchGetDataPathsForCopy_COLUMNS,
               "archGetDataPathsForCopy", "include/Db/Proc/archGetDataPathsForCopy", 644,
               "00010001000200100000", "%d,%d,%d,%d,%d,%d,%d,%d",
               DB_INPUTS(int /*copy id*/,
                         int /*drive pool id*/,
                         int /*select mode*/,
                         int /*storage policy id*/,
                         int /*storage policy type*/,
                         int /*show media agents*/,
                         int /*show drive pools*/,
                         int /*always 1*/))
// clang-format on
