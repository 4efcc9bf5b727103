// The deduplication store that serves a copy: names, the copy, SILO settings, cache, sizes, thresholds and
// flags.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMGetSIDBStoreByCopy_COLUMNS(COL) \
    COL(i, o_SIDBStoreId, 0) \
    COL(u, o_SIDBStoreName, 1021) \
    COL(u, o_SIDBStoreAliasName, 1021) \
    COL(i, o_zoneraId, 0) \
    COL(s, o_zoneraAliasName, 256) \
    COL(i, o_copyId, 0) \
    COL(u, o_copyName, 1021) \
    COL(i, o_siloCopyId, 0) \
    COL(u, o_siloCopyName, 1021) \
    COL(i, o_nDataInstance, 0) \
    COL(i, o_nSiloStreams, 0) \
    COL(i, o_silosInCache, 0) \
    COL(i, o_siloRestoreMAId, 0) \
    COL(s, o_siloRestoreMAName, 256) \
    COL(i, o_siloRestoreClientId, 0) \
    COL(s, o_siloRestoreClientName, 256) \
    COL(i, o_blockCacheValidDays, 0) \
    COL(i, o_SIDBSnapIntervalHours, 0) \
    COL(i, o_idxCacheId, 0) \
    COL(i, o_idxAccessPathId, 0) \
    COL(i, o_clientId, 0) \
    COL(s, o_clientName, 256) \
    COL(i, o_firstBackupTime, 0) \
    COL(b, o_minObjSizeKB, 0) \
    COL(i, o_oldestEligibleObjArchiveTime, 0) \
    COL(i, o_signatureType, 0) \
    COL(i, o_flags, 0) \
    COL(i, o_CreatedTime, 0) \
    COL(i, o_LastSnapTime, 0) \
    COL(i, o_LastRecoveryTime, 0) \
    COL(i, o_diskFreeThresholdMB, 0) \
    COL(i, o_diskFreeWarningThreshholdMB, 0) \
    COL(b, o_SizeOfStoreMB, 0) \
    COL(b, o_SizeOffDiskMB, 0) \
    COL(b, o_SizeOfBackup, 0) \
    COL(b, o_SizeOfApplication, 0) \
    COL(b, o_SizeForBaseline, 0) \
    COL(b, o_diskFreeSpaceMB, 0) \
    COL(i, o_numberOfRetries, 0) \
    COL(i, o_DDBLimitExtensionTimeStamp, 0) \
    COL(i, o_DDBLimitFlag, 0) \
    COL(b, o_SizeForApplicationBaseline, 0) \
    COL(b, o_SizeOfFragmentedSpace, 0) \
    COL(i, o_SubStoreCount, 0) \
    COL(s, o_DeDupSavingsPercent, 21) \
    COL(i, o_SealedTime, 0) \
    COL(i, o_Version, 0) \
    COL(i, o_EnableAfterDelayTimeZone, 0) \
    COL(i, o_EnableAfterDelayTime, 0) \
    COL(b, o_ExtendedFlags, 0)

// Pairs the store-by-copy column list with the procedure and lays out its three int inputs as
// "%d,%d,%d": the copy id first, then the store id, which its own note allows to be 0, then an
// unnamed int. Each placeholder stands for the DB_INPUTS entry in the same position, so the two
// lists must change together. For example, copy 7 with store 0 and 0 for the last input is laid
// out as 7,0,0, and copy 7 with store 15 gives 7,15,0. The columns above are taken by their macro
// name, so editing that list changes what this family returns.
DB_PROC_FAMILY(MMGetSIDBStoreByCopy, MMGetSIDBStoreByCopy_COLUMNS, "MMGetSIDBStoreByCopy",
               "include/Db/Proc/MMGetSIDBStoreByCopy", __LINE__, "00010051006600130000", "%d,%d,%d",
               DB_INPUTS(int /*copy id*/, int /*store id or 0*/, int))
// clang-format on
