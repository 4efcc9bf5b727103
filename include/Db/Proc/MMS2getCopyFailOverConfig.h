// The data paths (copy failover candidates) of a copy, or of a subclient's copy, one row per data path.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMS2getCopyFailOverConfig_COLUMNS(COL) \
    COL(i, o_DataPathId, 0) \
    COL(i, o_MAId, 0) \
    COL(s, o_MAName, 256) \
    COL(i, o_MAReleaseId, 0) \
    COL(s, o_hostName, 256) \
    COL(i, o_libId, 0) \
    COL(u, o_libName, 1021) \
    COL(i, o_libType, 0) \
    COL(i, o_masterPoolId, 0) \
    COL(u, o_masterPoolName, 1021) \
    COL(i, o_drivePoolId, 0) \
    COL(i, o_drivePoolTypeId, 0) \
    COL(i, o_mountPathTypeId, 0) \
    COL(u, o_drivePoolName, 1021) \
    COL(i, o_DataPathFlag, 0) \
    COL(i, o_spareGroupId, 0) \
    COL(u, o_spareGroupName, 1021) \
    COL(i, o_IdxCacheId, 0) \
    COL(u, o_IdxCacheName, 1021) \
    COL(i, o_FlushBlockSizeKB, 0) \
    COL(i, o_ChunkSizeMB, 0) \
    COL(i, o_HWCompression, 0) \
    COL(s, o_clientInterface, 256) \
    COL(s, o_zorozUdedeInterface, 256) \
    COL(i, o_priority, 0) \
    COL(i, o_NoOfClientSubSelects, 0) \
    COL(i, o_HWEncryption, 0) \
    COL(i, o_hasNoData, 0) \
    COL(i, o_DeviceTypeId, 0)

DB_PROC_FAMILY(MMS2getCopyFailOverConfig, MMS2getCopyFailOverConfig_COLUMNS, "MMS2getCopyFailOverConfig",
               "include/Db/Proc/MMS2getCopyFailOverConfig", __LINE__, "00010030003200050000", "%d,%d,%d,%d,%d",
               DB_INPUTS(int /*subclient id or 0*/, int /*copy id or 0*/, int /*client id for the interface pair*/,
                         int /*1: the default data path only*/, int))
// clang-format on
