// Per snapshot job, its state for the deferred catalog.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define JMJobSnapDeferredCatalogStats_COLUMNS(COL) \
    COL(i, jobId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, catalogStatus, 0) \
    COL(i, disabled, 0) \
    COL(i, catalogJobId, 0) \
    COL(i, appId, 0) \
    COL(i, archGrpId, 0) \
    COL(i, unPickReason, 0) \
    COL(i, flags, 0)

// The key is jobId and zoneraId, with no identity column. The two foreign-key entries share the
// number 1 and pair these columns with JMJobStats. The column list mirrors JMJobSnapshotStats,
// with catalog columns where that table has materialization ones.
DB_TABLE_FAMILY(JMJobSnapDeferredCatalogStats, JMJobSnapDeferredCatalogStats_COLUMNS,
                "JMJobSnapDeferredCatalogStats", "1.1.66.1", "include/Db/Tbl/JMJobSnapDeferredCatalogStats",
                518, "jobId, zoneraId", DB_KEYS("jobId", "zoneraId"), "",
                DB_FKS({1, "JMJobStats", "jobId", "jobId"}, {1, "JMJobStats", "zoneraId", "zoneraId"}))
// clang-format on
