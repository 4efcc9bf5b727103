// The backup copy alert settings of a storage policy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetBackupCopyFallenBehindInfo_COLUMNS(COL) \
    COL(i, backupCopyAlertEnabled, 0) \
    COL(i, backupCopyAlertDays, 0) \
    COL(i, backupCopyAlertHours, 0)

DB_PROC_FAMILY(ArchGetBackupCopyFallenBehindInfo, ArchGetBackupCopyFallenBehindInfo_COLUMNS,
               "ArchGetBackupCopyFallenBehindInfo", "include/Db/Proc/ArchGetBackupCopyFallenBehindInfo", 386,
               "00010001000200020000", "%d",
               DB_INPUTS(int /*storage policy id*/))
// clang-format on
