// The copies whose snapshot jobs have waited for the backup copy longer than their policy's alert allows.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchBackupCopyFallenBehindAlert_COLUMNS(COL) \
    COL(i, o_StoragePolicyId, 0) \
    COL(u, o_StoragePolicyName, 1021) \
    COL(i, o_CopyId, 0) \
    COL(u, o_CopyName, 1021) \
    COL(i, o_NoOfJobsToBeBackupCopied, 0)

DB_PROC_FAMILY(ArchBackupCopyFallenBehindAlert, ArchBackupCopyFallenBehindAlert_COLUMNS,
               "ArchBackupCopyFallenBehindAlert", "include/Db/Proc/ArchBackupCopyFallenBehindAlert", 412,
               "00010001000200030000", "%d",
               DB_INPUTS(int /*storage policy id, 0 for every policy*/))
// clang-format on
