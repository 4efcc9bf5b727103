// The subclients that a storage policy's application subset excludes, with their client group.
#pragma once

#include "Db/Proc/archCopyAppExcludedEntities.h"

// clang-format off
DB_PROC_FAMILY(ArchGroupAppExcludedEntities, ArchAppExcludedEntities_COLUMNS, "archGroupAppExcludedEntities",
               "include/Db/Proc/archGroupAppExcludedEntities", 508, "00010001000200010000", "%d,%d,'%s'",
               DB_INPUTS(int /*storage policy id*/, int /*subset type*/, const char* /*request XML or ""*/))
// clang-format on
