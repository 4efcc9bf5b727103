// Deletes chosen jobs from their copies.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define DeleteMultipleBackupByJobCopy_COLUMNS(COL) \
    COL(i, retVal, 0) \
    COL(s, errorString, 1025) \
    COL(i, skippedCode, 0) \
    COL(s, prunedJobIdList, 0)

DB_PROC_FAMILY(DeleteMultipleBackupByJobCopy, DeleteMultipleBackupByJobCopy_COLUMNS,
               "deleteMultipleBackupByJobCopy", "include/Db/Proc/deleteMultipleBackupByJobCopy", 428,
               "00010024000200170000", "%d,'%s'", DB_INPUTS(int /*user id*/, const char* /*prune request XML*/))
// clang-format on
