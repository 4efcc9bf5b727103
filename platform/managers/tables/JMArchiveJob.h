// Jobs that archived data (moved it off the client rather than only copying it), by the policy they wrote
// to.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define JMArchiveJob_COLUMNS(COL) \
    COL(i, jobId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, archGrpId, 0)

DB_TABLE_FAMILY(JMArchiveJob, JMArchiveJob_COLUMNS, "JMArchiveJob", "1.0.0.1", "platform/managers/tables/JMArchiveJob", 1,
                "jobId", DB_KEYS("jobId", "zoneraId"), "", DB_NO_FKS)
// clang-format on
