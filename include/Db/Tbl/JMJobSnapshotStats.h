// Per snapshot job, its state for the copy to a backup copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define JMJobSnapshotStats_COLUMNS(COL) \
    COL(i, jobId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, materializationStatus, 0) \
    COL(i, disabled, 0) \
    COL(i, materializationJobId, 0) \
    COL(i, appId, 0) \
    COL(i, archGrpId, 0) \
    COL(i, unPickReason, 0) \
    COL(i, flags, 0)

DB_TABLE_FAMILY(JMJobSnapshotStats, JMJobSnapshotStats_COLUMNS, "JMJobSnapshotStats", "1.5.200.1",
                "include/Db/Tbl/JMJobSnapshotStats", 518, "jobId, zoneraId", DB_KEYS("jobId", "zoneraId"), "",
                DB_FKS({1, "JMJobStats", "jobId", "jobId"}, {1, "JMJobStats", "zoneraId", "zoneraId"}))
// clang-format on
