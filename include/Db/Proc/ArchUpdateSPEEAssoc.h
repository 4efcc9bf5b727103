// Moves the entity-extraction associations a user may change from one content-indexing cloud to another.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchUpdateSPEEAssoc_COLUMNS(COL) \
    COL(i, o_lastError, 0)

DB_PROC_FAMILY(ArchUpdateSPEEAssoc, ArchUpdateSPEEAssoc_COLUMNS,
               "ArchUpdateSPEEAssoc", "include/Db/Proc/ArchUpdateSPEEAssoc", 364,
               "00010002004000020000", "%d,%d,%d",
               DB_INPUTS(int /*user id*/,
                         int /*old content-indexing cloud id*/,
                         int /*new content-indexing cloud id*/))
// clang-format on
