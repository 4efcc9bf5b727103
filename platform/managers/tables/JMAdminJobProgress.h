// What a running aux copy or archive check has done so far: the state it gave each job it finished on a
// copy, not yet written into the copy's job data.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define JMAdminJobProgress_COLUMNS(COL) \
    COL(i, adminJobId, 0) \
    COL(i, jobId, 0) \
    COL(i, copyId, 0) \
    COL(i, status, 0)

DB_TABLE_FAMILY(JMAdminJobProgress, JMAdminJobProgress_COLUMNS, "JMAdminJobProgress", "1.0.0.1",
                "platform/managers/tables/JMAdminJobProgress", 1, "adminJobId, jobId",
                DB_KEYS("adminJobId", "jobId", "copyId"), "", DB_NO_FKS)
// clang-format on
