// The aux copy alert settings of a copy.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetAuxCopyFallenBehindInfo_COLUMNS(COL) \
    COL(i, auxCopyAlertEnabled, 0) \
    COL(i, auxCopyAlertDays, 0) \
    COL(i, auxCopyAlertHours, 0) \
    COL(b, auxCopyAlertGB, 0)

DB_PROC_FAMILY(ArchGetAuxCopyFallenBehindInfo, ArchGetAuxCopyFallenBehindInfo_COLUMNS,
               "ArchGetAuxCopyFallenBehindInfo", "include/Db/Proc/ArchGetAuxCopyFallenBehindInfo", 398,
               "00010001000200020000", "%d,%d",
               DB_INPUTS(int /*copy id*/, int /*entity type, 2*/))
// clang-format on
