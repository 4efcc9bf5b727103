// Stores the aux copy alert settings of a copy as properties of its entity.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchSetAuxCopyFallenBehindInfo_COLUMNS(COL)

DB_PROC_FAMILY(ArchSetAuxCopyFallenBehindInfo, ArchSetAuxCopyFallenBehindInfo_COLUMNS,
               "ArchSetAuxCopyFallenBehindInfo", "include/Db/Proc/ArchSetAuxCopyFallenBehindInfo", 363,
               "00010001000200020000", "%d,%d,%d,%d,%lld,%d",
               DB_INPUTS(int /*copy id*/,
                         int /*enabled*/,
                         int /*days*/,
                         int /*hours*/,
                         long long /*data-size threshold*/,
                         int /*entity type, 2*/))
// clang-format on
