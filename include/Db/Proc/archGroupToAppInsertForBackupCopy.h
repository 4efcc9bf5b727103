// Stores which subclients of a storage policy its backup copy takes; retVal 0 when stored.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupToAppInsertForBackupCopy_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_PROC_FAMILY(ArchGroupToAppInsertForBackupCopy, ArchGroupToAppInsertForBackupCopy_COLUMNS,
               "archGroupToAppInsertForBackupCopy", "include/Db/Proc/archGroupToAppInsertForBackupCopy", 368,
               "00010001000200040000", "'%s'",
               DB_INPUTS(const char* /*the snapshot-to-tape properties as message XML*/))
// clang-format on
