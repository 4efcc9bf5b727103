// One row per attempt of a backup job.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define JMBkpAtmptStats_COLUMNS(COL) \
    COL(i, jobId, 0) \
    COL(i, number, 0) \
    COL(i, phase, 0) \
    COL(x, elapsedTime, 0) \
    COL(x, servStartDate, 0) \
    COL(x, servEndDate, 0) \
    COL(b, unCompBytes, 0) \
    COL(b, compBytes, 0) \
    COL(b, numObjects, 0) \
    COL(i, status, 0) \
    COL(s, failureReason, 257) \
    COL(i, writeTime, 0) \
    COL(s, restartString, 1025) \
    COL(i, attributes, 0) \
    COL(i, zoneraId, 0) \
    COL(b, numFolders, 0) \
    COL(i, archGrpId, 0) \
    COL(i, copyId, 0) \
    COL(i, maxStreamsUsed, 0) \
    COL(x, modifiedTime, 0) \
    COL(b, nwTransBytes, 0) \
    COL(i, totalAllocationTime, 0) \
    COL(i, totalWaitTimeBeforeAllocation, 0) \
    COL(f, readThroughput, 0) \
    COL(f, writeThroughput, 0) \
    COL(f, networkThroughput, 0) \
    COL(f, sidbLookups, 0) \
    COL(s, zorozUdede, 0)

// The key has five columns and matches the ordering string column for column, and no identity
// column is named. Both foreign-key entries carry the number 1 and target JMBkpStats. Together
// they pair jobId and zoneraId with the same-named columns there, rather than declaring two
// separate references. zorozUdede is a string column with length 0.
DB_TABLE_FAMILY(JMBkpAtmptStats, JMBkpAtmptStats_COLUMNS, "JMBkpAtmptStats", "1.39.12.6",
                "include/Db/Tbl/JMBkpAtmptStats", 780, "jobId, number, phase, zoneraId, copyId",
                DB_KEYS("jobId", "number", "phase", "zoneraId", "copyId"), "",
                DB_FKS({1, "JMBkpStats", "jobId", "jobId"}, {1, "JMBkpStats", "zoneraId", "zoneraId"}))
// clang-format on
