// Whether archiver retention applies to a copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchIsArchiverRetentionApplicable_COLUMNS(COL) \
    COL(i, flag, 0)

DB_PROC_FAMILY(ArchIsArchiverRetentionApplicable, ArchIsArchiverRetentionApplicable_COLUMNS,
               "ArchIsArchiverRetentionApplicable", "include/Db/Proc/ArchIsArchiverRetentionApplicable", 366,
               "00d:0000000000000000", "%d",
               DB_INPUTS(int /*copy id*/))
// clang-format on
