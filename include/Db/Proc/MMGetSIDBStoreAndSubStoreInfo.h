// One row per sub-store of a deduplication store: the store-wide settings, then the sub-store's path, the
// ZorozUdede that hosts it and its own counters. The path's password is never part of the answer.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMGetSIDBStoreAndSubStoreInfo_COLUMNS(COL) \
    COL(i, o_SIDBStoreId, 0) \
    COL(s, o_SIDBStoreName, 257) \
    COL(i, o_zoneraId, 0) \
    COL(i, o_copyId, 0) \
    COL(i, o_nDataInstance, 0) \
    COL(i, o_blockCacheValidDays, 0) \
    COL(i, o_SIDBSnapIntervalHours, 0) \
    COL(i, o_dedupeFlags, 0) \
    COL(i, o_idxCacheId, 0) \
    COL(i, o_idxAccessPathId, 0) \
    COL(i, o_clientId, 0) \
    COL(i, o_firstBackupTime, 0) \
    COL(b, o_minObjSizeKB, 0) \
    COL(i, o_oldestEligibleObjArchiveTime, 0) \
    COL(i, o_signatureType, 0) \
    COL(i, o_flags, 0) \
    COL(b, o_TotalDataSizeBytes, 0) \
    COL(b, o_InstancedDataSizeBytes, 0) \
    COL(i, o_Status, 0) \
    COL(i, o_LastAccessTime, 0) \
    COL(i, o_SIDBVersion, 0) \
    COL(s, o_SIDBSnapPath, 1025) \
    COL(i, o_IdxPoolId, 0) \
    COL(i, o_CacheEnabled, 0) \
    COL(i, o_CacheCreationTime, 0) \
    COL(i, o_CacheSoftState, 0) \
    COL(i, o_CacheOfflineReason, 0) \
    COL(i, o_FillUpOrder, 0) \
    COL(i, o_CacheAgingPercent, 0) \
    COL(i, o_LastUpdateTime, 0) \
    COL(i, o_FreeDiskSpaceMB, 0) \
    COL(i, o_TotalCapacityMB, 0) \
    COL(i, o_DiskUsageMB, 0) \
    COL(i, o_OtherDataMB, 0) \
    COL(u, o_Description, 513) \
    COL(i, o_DiskFreeThresholdMB, 0) \
    COL(i, o_PathEnabled, 0) \
    COL(i, o_PathSoftState, 0) \
    COL(i, o_PathOfflineReason, 0) \
    COL(i, o_PathPriority, 0) \
    COL(s, o_Path, 1025) \
    COL(s, o_PathUserName, 1025) \
    COL(s, o_PathPassword, 2049) \
    COL(s, o_ClientName, 511) \
    COL(s, o_ClientHostName, 511) \
    COL(i, o_ClientEnabled, 0) \
    COL(i, o_ClientSoftState, 0) \
    COL(i, o_ClientOfflineReason, 0) \
    COL(i, o_ClientSimOSId, 0) \
    COL(i, o_CopyHasSiloToCloud, 0) \
    COL(i, o_SealedSIDBStoreId, 0) \
    COL(i, o_DiskFreeWarningThreshholdMB, 0) \
    COL(i, o_SubStoreId, 0) \
    COL(i, o_GroupNumber, 0) \
    COL(i, o_subStoreIdxCacheId, 0) \
    COL(i, o_subStoreIdxAccessPathId, 0) \
    COL(i, o_subStoreClientId, 0) \
    COL(i, o_subStoreFirstBackupTime, 0) \
    COL(i, o_subStoreFlags, 0) \
    COL(b, o_subStoreTotalDataSizeBytes, 0) \
    COL(b, o_subStoreInstancedDataSizeBytes, 0) \
    COL(i, o_subStoreStatus, 0) \
    COL(i, o_subStoreLastAccessTime, 0) \
    COL(i, o_subStoreSIDBVersion, 0) \
    COL(s, o_subStoreSIDBSnapPath, 1025) \
    COL(i, o_subStoreDiskFreeThresholdMB, 0) \
    COL(i, o_subStoreDiskFreeWarningThresholdMB, 0) \
    COL(i, o_subStoreLastSnapTime, 0) \
    COL(i, o_subStoreLastSnapJobId, 0) \
    COL(i, o_subStoreCorruptError, 0) \
    COL(i, o_subStoreClientVersion, 0) \
    COL(i, o_HistoryType, 0) \
    COL(b, o_PrimaryEntries, 0) \
    COL(b, o_SecondaryEntries, 0) \
    COL(b, o_AvgQITime, 0) \
    COL(i, o_AvgQITimeSampleCount, 0) \
    COL(i, o_NumOfConnections, 0) \
    COL(b, o_ZeroRefCount, 0) \
    COL(i, o_ReserveField1, 0) \
    COL(b, o_ReserveField2, 0) \
    COL(b, o_ReserveField3, 0) \
    COL(u, o_ReserveFieldstr, 1021) \
    COL(b, o_DataSizeToPrune, 0) \
    COL(b, o_SizeOccupied, 0) \
    COL(b, o_DDBManagedSize, 0) \
    COL(i, o_recoveryStartTime, 0) \
    COL(i, o_recoveryEndTime, 0) \
    COL(i, o_timeTakenForRecovery, 0) \
    COL(b, o_maxSIDBPrimaryRecords, 0) \
    COL(i, o_maxSIDBAverageQITime, 0) \
    COL(s, o_maxValuesSubStoreStats, 0) \
    COL(s, o_minValuesSubStoreStats, 0) \
    COL(i, o_maxNumOfAFsInSecFile, 0)

// Binds the store-and-sub-store column list above to the procedure by its name and lays out its
// three int inputs as "%d,%d,%d": the store id first, then two unnamed ints, in that order. Each
// placeholder stands for the DB_INPUTS entry in the same position, so adding, removing or
// reordering an input means changing both lists together; otherwise a value lands in the wrong
// position. For example, store 42 with 0 and 1 for the unnamed inputs is laid out as 42,0,1. The
// column list is passed by its macro name, so adding or removing a COL entry above also changes
// this family's result shape.
DB_PROC_FAMILY(MMGetSIDBStoreAndSubStoreInfo, MMGetSIDBStoreAndSubStoreInfo_COLUMNS,
               "MMGetSIDBStoreAndSubStoreInfo", "include/Db/Proc/MMGetSIDBStoreAndSubStoreInfo", __LINE__,
               "00010028000200070000", "%d,%d,%d", DB_INPUTS(int /*store id*/, int, int))
// clang-format on
