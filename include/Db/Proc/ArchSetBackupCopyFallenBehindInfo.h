// Stores the backup copy alert settings of a storage policy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchSetBackupCopyFallenBehindInfo_COLUMNS(COL)

DB_PROC_FAMILY(ArchSetBackupCopyFallenBehindInfo, ArchSetBackupCopyFallenBehindInfo_COLUMNS,
               "ArchSetBackupCopyFallenBehindInfo", "include/Db/Proc/ArchSetBackupCopyFallenBehindInfo", 360,
               "00010001000200020000", "%d,%d,%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*enabled*/, int /*days*/, int /*hours*/))
// clang-format on
