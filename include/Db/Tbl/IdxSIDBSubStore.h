// Partitions (sub-stores) of deduplication stores, each hosted by one media agent. The platform's media
// database service hands out arrays of this row, so its field order and natural alignment are fixed.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define IdxSIDBSubStore_COLUMNS(COL) \
    COL(i, SIDBStoreId, 0) \
    COL(i, SubStoreId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, GroupNumber, 0) \
    COL(i, IdxCacheId, 0) \
    COL(i, IdxAccessPathId, 0) \
    COL(i, ClientId, 0) \
    COL(x, FirstBackupTime, 0) \
    COL(i, flags, 0) \
    COL(b, TotalDataSizeBytes, 0) \
    COL(b, InstancedDataSizeBytes, 0) \
    COL(i, Status, 0) \
    COL(i, LastAccessTime, 0) \
    COL(i, CreatedTime, 0) \
    COL(i, SealedTime, 0) \
    COL(i, Version, 0) \
    COL(s, SIDBSnapPath, 1025) \
    COL(i, LastSnapTime, 0) \
    COL(i, origSubStoreId, 0) \
    COL(i, ReconLevel, 0) \
    COL(i, LastSnapJobId, 0) \
    COL(s, DDBBackupKHGUID, 81) \
    COL(b, PrimaryId, 0) \
    COL(i, MemDbTimeStamp, 0) \
    COL(i, CorruptionTime, 0) \
    COL(b, ZeroRefBatchSeq, 0) \
    COL(s, StartLogSequence, 129) \
    COL(s, EndLogSequence, 129) \
    COL(s, SnapLogSequence, 129) \
    COL(i, MaxNumOfAFsInSecFile, 0) \
    COL(b, ExtendedFlags, 0) \
    COL(i, DDBSubClientId, 0) \
    COL(i, PageSize, 0)

DB_TABLE_FAMILY(IdxSIDBSubStore, IdxSIDBSubStore_COLUMNS, "IdxSIDBSubStore", "1.17.2.9",
                "include/Db/Tbl/IdxSIDBSubStore", 799, "SIDBStoreId, SubStoreId",
                DB_KEYS("SIDBStoreId", "SubStoreId"), "SubStoreId",
                DB_FKS({1, "IdxSIDBStore", "SIDBStoreId", "SIDBStoreId"}))
// clang-format on
