// Seals the active deduplication store of a copy and starts a new one: one row per sealed store, or one
// row whose first column is a refusal code.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyStartNewSIDBStore_COLUMNS(COL) \
    COL(i, o_copyId, 0) \
    COL(i, o_SIDBStoreId, 0) \
    COL(s, o_SIDBStoreName, 257) \
    COL(i, o_newSIDBStoreId, 0) \
    COL(s, o_newSIDBStoreName, 257) \
    COL(i, o_recopyPartialAF, 0) \
    COL(i, o_sealedReason, 0)

DB_PROC_FAMILY(ArchCopyStartNewSIDBStore, ArchCopyStartNewSIDBStore_COLUMNS, "archCopyStartNewSIDBStore",
               "include/Db/Proc/archCopyStartNewSIDBStore", 448, "00010097000200450000", "%d,%d,%d",
               DB_INPUTS(int /*copy id*/, int /*seal reason*/, int /*store id or 0*/))
// clang-format on
