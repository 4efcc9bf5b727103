// Deletes every job of a copy, or of all copies of a storage policy when the copy id is 0.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupCopyDeleteAllJobs_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_PROC_FAMILY(ArchGroupCopyDeleteAllJobs, ArchGroupCopyDeleteAllJobs_COLUMNS, "archGroupCopyDeleteAllJobs",
               "include/Db/Proc/archGroupCopyDeleteAllJobs", 375, "00010004006600040000", "%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*copy id or 0*/))
// clang-format on
