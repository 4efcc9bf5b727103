// Spare media groups of a library.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMSpareGroup_COLUMNS(COL) \
    COL(i, SpareGroupId, 0) \
    COL(u, SpareGroupName, 769) \
    COL(i, LibraryId, 0) \
    COL(i, LowWaterMark, 0) \
    COL(i, SpareGroupType, 0) \
    COL(x, LastUpdateTime, 0) \
    COL(s, ExternalGUID, 34) \
    COL(i, IsLowWaterMark, 0) \
    COL(x, LowWaterMarkTime, 0) \
    COL(i, HighWaterMark, 0) \
    COL(i, Attributes, 0) \
    COL(i, MediaTypeId, 0) \
    COL(i, UsableSpareCountInLib, 0) \
    COL(i, PrefferedRecordingFormatId, 0)

// SpareGroupId is key, ordering column and identity column. Three references are declared. The
// last pairs PrefferedRecordingFormatId with RecordingFormatId of MMRecordingFormats, so the names
// on the two sides differ, and the column name must be spelled as it stands. LowWaterMark,
// HighWaterMark and IsLowWaterMark are plain i columns.
DB_TABLE_FAMILY(MMSpareGroup, MMSpareGroup_COLUMNS,
    "MMSpareGroup", "1.23.208.2", "include/Db/Tbl/MMSpareGroup", 594,
    "SpareGroupId", DB_KEYS("SpareGroupId"), "SpareGroupId",
    DB_FKS({1, "MMLibrary", "LibraryId", "LibraryId"},
           {2, "MMMediaType", "MediaTypeId", "MediaTypeId"},
           {3, "MMRecordingFormats", "PrefferedRecordingFormatId", "RecordingFormatId"}))
// clang-format on
