// Lets a copy's SILO application use one of the copy's data paths; retVal 0 when done.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAddSiloDataPath_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_PROC_FAMILY(ArchAddSiloDataPath, ArchAddSiloDataPath_COLUMNS,
               "ArchAddSiloDataPath", "include/Db/Proc/ArchAddSiloDataPath", 364,
               "00010001029400010000", "%d,%d",
               DB_INPUTS(int /*SILO application id*/, int /*data path id*/))
// clang-format on
