// The storage policies and copies, with their precedence, that hold a subclient's data (given by
// instance, backup set, subclient or job).
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetStoragePolicyCopyInfoWithPrecedence_COLUMNS(COL) \
    COL(i, o_ArchGroupId, 0) \
    COL(u, o_ArchGroupName, 1201) \
    COL(i, o_ArchGroupCopyId, 0) \
    COL(u, o_ArchGroupCopyName, 1201) \
    COL(i, o_ArchGroupCopyPrecedence, 0)

DB_PROC_FAMILY(ArchGetStoragePolicyCopyInfoWithPrecedence, ArchGetStoragePolicyCopyInfoWithPrecedence_COLUMNS,
               "archGetStoragePolicyCopyInfoWithPrecedence",
               "include/Db/Proc/archGetStoragePolicyCopyInfoWithPrecedence", 418, "00010001000200070000",
               "%d,%d,%d,%d",
               DB_INPUTS(int /*instance id*/, int /*backup set id*/, int /*subclient id*/, int /*job id*/))
// clang-format on
