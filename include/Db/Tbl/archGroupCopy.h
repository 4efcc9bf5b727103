// Copies of storage policies.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupCopy_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, archGroupId, 0) \
    COL(i, copy, 0) \
    COL(u, name, 257) \
    COL(i, flags, 0) \
    COL(i, maxMultiplex, 0) \
    COL(   \
        i, isActive, 0) \
    COL(i, type, 0) \
    COL(x, startTime, 0) \
    COL(i, waitForIfOffline, 0) \
    COL(i, waitForIfBusy, 0) \
    COL(x, archCheckStartTime, 0) \
    COL(i, origZNzoneraID, 0) \
    COL(                \
            i, origZNarchCopyId, 0) \
    COL(i, sourceCopyId, 0) \
    COL(i, delayedDays, 0) \
    COL(i, maxStreamNum, 0) \
    COL(i, archCheckValidPeriod, 0) \
    COL(i, calendarId, 0) \
    COL(i, SIDBStoreId, 0) \
    COL(i, encType, 0) \
    COL(i, encKeyLen, 0) \
    COL(i, isSnapCopy, 0) \
    COL(i, isMirrorCopy, 0) \
    COL(i, NWWriteSpeed, 0) \
    COL(i, SIDBSnapIntervalHours, 0) \
    COL(i, siloAppId, 0) \
    COL(i, nDataInstance, 0) \
    COL(u, description, 0) \
    COL(i, dedupeFlags, 0) \
    COL(i, blockCacheValidDays, 0) \
    COL(i, nSiloStreams, 0) \
    COL(i, silosInCache, 0) \
    COL(i, siloRestoreMAClientId, 0) \
    COL(i, siloRestoreClientId, 0) \
    COL(i, sealStoreTaskId, 0) \
    COL(b, extendedFlags, 0) \
    COL(i, destMediaCopyId, 0) \
    COL(i, maxCacheDBSizeMB, 0) \
    COL(i, DDBLimitExtensionTimeStamp, 0) \
    COL(s, DDBLimitExtensionTimeStampEncrypted, 2049) \
    COL(i, archCheckValidPeriodType, 0) \
    COL(x, endTime, 0)

// Registers the archGroupCopy table with the columns of ArchGroupCopy_COLUMNS, keyed by id. Its
// three foreign keys tie archGroupId to archGroup.id, calendarId to APP_CustomCalendar.id and
// sealStoreTaskId to archTask.id. archSelectiveCopy's copyId in turn refers to this table's id, so
// renaming id or these columns breaks those links. Only name (257) and
// DDBLimitExtensionTimeStampEncrypted (2049) pass a non-zero third argument to COL.
DB_TABLE_FAMILY(ArchGroupCopy, ArchGroupCopy_COLUMNS, "archGroupCopy", "1.66.54.5",
                "include/Db/Tbl/archGroupCopy", 930, "id", DB_KEYS("id"), "id",
                DB_FKS({1, "archGroup", "archGroupId", "id"}, {2, "APP_CustomCalendar", "calendarId", "id"},
                       {3, "archTask", "sealStoreTaskId", "id"}))
// clang-format on
