// Snapshot-to-tape properties of a storage policy, one row per policy.
#pragma once

#include "Db/TWDBFamily.h"

// The deferred-catalog properties have the same columns (ArchDeferredCatalogProp.h).
// clang-format off
#define ArchMaterializeSnapshotProp_COLUMNS(COL) \
    COL(i, archGroupId, 0) \
    COL(i, enabled, 0) \
    COL(i, type, 0) \
    COL(i, flags, 0) \
    COL(x, startTime, 0) \
    COL(i, sourceCopyId, 0) \
    COL(i, deferredDays, 0) \
    COL(i, numPeriod, 0) \
    COL(i, dayNumber, 0) \
    COL(x, currPeriodBegin, 0) \
    COL(x, currPeriodEnd, 0) \
    COL(i, calendarId, 0) \
    COL(i, numOfReaders, 0) \
    COL(x, prevPeriodBegin, 0) \
    COL(x, nextPeriodEnd, 0)

DB_TABLE_FAMILY(ArchMaterializeSnapshotProp, ArchMaterializeSnapshotProp_COLUMNS,
    "archMaterializeSnapshotProp", "1.5.200.1", "include/Db/Tbl/archMaterializeSnapshotProp", 588,
    "archGroupId", DB_KEYS("archGroupId"), "",
    DB_FKS({1, "archGroup", "archGroupId", "id"}))
// clang-format on
