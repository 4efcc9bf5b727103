// The copies with inline aux copy on of the policy whose default copy is the given copy, other than that
// copy, that have no data path on the given media agent: rows (CopyId, CopyName).
#pragma once

#include "Db/TWDBFamily.h"

inline constexpr char ArchCopyForDataPathUpdate_batch[] = R"(SET NOCOUNT ON
DECLARE @i_archGroupCopyId INTEGER
SET @i_archGroupCopyId = %d
SELECT id, name FROM ArchGroupCopy
WHERE archGroupId = (select id from ArchGroup where DefaultCopy = @i_archGroupCopyId)
    AND id <> @i_archGroupCopyId
    AND (flags & 1024) = 1024
    AND not exists (select CopyId from MMDataPath where CopyId = id and HostClientId = %d)
SET NOCOUNT OFF)";

// clang-format off
#define ArchCopyForDataPathUpdate_COLUMNS(COL) \
    COL(i, CopyId, 0) \
    COL(u, CopyName, 1021)

DB_CURSOR_FAMILY(ArchCopyForDataPathUpdate, ArchCopyForDataPathUpdate_COLUMNS, "archCopyForDataPathUpdate",
                 "include/Db/Cursor/archCopyForDataPathUpdate", 364, ArchCopyForDataPathUpdate_batch,
                 DB_INPUTS(int /*default copy id*/, int /*media agent client id*/))
// clang-format on
