// The SILO jobs of a copy, one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchViewSILOJobsByCopy_COLUMNS(COL) \
    COL(i, o_jobId, 0) \
    COL(i, o_zoneraId, 0) \
    COL(i, o_jobStatus, 0) \
    COL(u, o_SIDBStoreName, 1021) \
    COL(i, o_startTime, 0) \
    COL(i, o_endTime, 0) \
    COL(b, o_totalCompBytes, 0) \
    COL(b, o_totalUncompBytes, 0) \
    COL(b, o_sizeOfBackup, 0) \
    COL(u, o_userName, 1021) \
    COL(i, o_jobCopyAttributes, 0) \
    COL(b, o_sizeOnMedia, 0)

DB_PROC_FAMILY(ArchViewSILOJobsByCopy, ArchViewSILOJobsByCopy_COLUMNS,
               "archViewSILOJobsByCopy", "include/Db/Proc/archViewSILOJobsByCopy", 500,
               "v1.10.194.2.68.1", "%d,%d,%d,%d,%d,%d",
               DB_INPUTS(int /*domain id*/,
                         int /*storage policy id*/,
                         int /*copy id*/,
                         int /*always 0*/,
                         int /*always 0*/,
                         int /*always 0*/))
// clang-format on
