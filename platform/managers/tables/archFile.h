// Archive files: the files a job wrote, by id within the job's Zonera.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define ArchFile_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, zoneraId, 0) \
    COL(i, jobId, 0) \
    COL(s, name, 1025)

DB_TABLE_FAMILY(ArchFile, ArchFile_COLUMNS, "archFile", "1.0.0.1", "platform/managers/tables/archFile", 1,
                "id", DB_KEYS("id", "zoneraId"), "", DB_NO_FKS)
// clang-format on
