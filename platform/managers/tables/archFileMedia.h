// Where the pieces of an archive file lie: each piece's copy, medium, offset within the file and length.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define ArchFileMedia_COLUMNS(COL) \
    COL(i, archFileId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, copyId, 0) \
    COL(i, mediaId, 0) \
    COL(b, startOffset, 0) \
    COL(b, length, 0)

DB_TABLE_FAMILY(ArchFileMedia, ArchFileMedia_COLUMNS, "archFileMedia", "1.0.0.1",
                "platform/managers/tables/archFileMedia", 1, "archFileId, copyId, startOffset",
                DB_KEYS("archFileId", "zoneraId", "copyId", "startOffset"), "", DB_NO_FKS)
// clang-format on
