// Mount paths of a library (type 7 is a cloud mount path).
#pragma once

#include "Db/TWDBFamily.h"

// Keyed by MountPathId, which is not an identity column.
// clang-format off
#define MMMountPath_COLUMNS(COL) \
    COL(i, MountPathId, 0) \
    COL(u, MountPathName, 4097) \
    COL(i, MediaSideId, 0) \
    COL(s, UserName, 1025) \
    COL(s, UserPassword, 2049) \
    COL(i, IsEnabled, 0) \
    COL(i, NumberOfWriters, 0) \
    COL(i, MaxConcurrentWriters, 0) \
    COL(i, CurrentFileMarker, 0) \
    COL(i, IsOffline, 0) \
    COL(i, OfflineReason, 0) \
    COL(i, MountPathTypeId, 0) \
    COL(x, OffLineTimeStamp, 0) \
    COL(i, origZNzoneraID, 0) \
    COL(i, origZNmediaSideID, 0) \
    COL(i, MaxDataToWriteMB, 0) \
    COL(i, MagneticSpaceRsrvInMB, 0) \
    COL(i, Attribute, 0) \
    COL(i, MasterPoolId, 0) \
    COL(i, LibraryId, 0) \
    COL(i, RMStatus, 0) \
    COL(i, RMStatusUpdateTime, 0) \
    COL(i, OrigZNMountPathId, 0) \
    COL(i, MagneticChunkFileIncrSizeMB, 0) \
    COL(i, MountPathOfflineReasonEventId, 0) \
    COL(i, StagingMountPathId, 0)

// The key and ordering column is MountPathId, but the identity argument is empty, as the note
// above the columns says. Three references are declared: MediaSideId to MMMediaSide, MasterPoolId
// to MMMasterPool and LibraryId to MMLibrary. StagingMountPathId and OrigZNMountPathId declare no
// reference back to this table. MountPathName is a u column with the widest length, 4097, while
// UserName and UserPassword are s columns.
DB_TABLE_FAMILY(MMMountPath, MMMountPath_COLUMNS,
    "MMMountPath", "1.40.2.2", "include/Db/Tbl/MMMountPath", 743,
    "MountPathId", DB_KEYS("MountPathId"), "",
    DB_FKS({1, "MMMediaSide", "MediaSideId", "MediaSideId"},
           {2, "MMMasterPool", "MasterPoolId", "MasterPoolId"},
           {3, "MMLibrary", "LibraryId", "LibraryId"}))
// clang-format on
