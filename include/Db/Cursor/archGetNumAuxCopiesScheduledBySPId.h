// The number of auxiliary-copy schedules (sub-tasks of operation type 4003) associated with a storage
// policy as a whole: one row.
#pragma once

#include "Db/TWDBFamily.h"

inline constexpr char ArchGetNumAuxCopiesScheduledBySPId_batch[] = R"(SET NOCOUNT ON
SELECT COUNT(*)
FROM TM_SubTask T WITH (READUNCOMMITTED), TM_AssocEntity E WITH (READUNCOMMITTED)
WHERE T.operationType = 4003 AND E.taskId = T.taskId AND E.policyId = %d AND E.copyId = 0 AND E.exclude = 0
SET NOCOUNT OFF)";

// clang-format off
#define ArchGetNumAuxCopiesScheduledBySPId_COLUMNS(COL) \
    COL(i, numSchedules, 0)

DB_CURSOR_FAMILY(ArchGetNumAuxCopiesScheduledBySPId, ArchGetNumAuxCopiesScheduledBySPId_COLUMNS,
                 "archGetNumAuxCopiesScheduledBySPId", "include/Db/Cursor/archGetNumAuxCopiesScheduledBySPId", 344,
                 ArchGetNumAuxCopiesScheduledBySPId_batch, DB_INPUTS(int /*storage policy id*/))
// clang-format on
