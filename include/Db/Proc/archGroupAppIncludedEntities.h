// The entities that a storage policy's application subset includes.
#pragma once

#include "Db/Proc/archCopyAppIncludedEntities.h"

// clang-format off
DB_PROC_FAMILY(ArchGroupAppIncludedEntities, ArchAppIncludedEntities_COLUMNS, "archGroupAppIncludedEntities",
               "include/Db/Proc/archGroupAppIncludedEntities", 511, "00010001000200040000", "%d,%d,'%s'",
               DB_INPUTS(int /*storage policy id*/, int /*subset type*/, const char* /*request XML*/))
// clang-format on
