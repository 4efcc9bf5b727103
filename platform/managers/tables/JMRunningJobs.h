// Jobs the job manager is running or has queued, with the policy and copy they work on. status 1
// running, 2 waiting to run, 3 killed (killReason says why); opType 1 an aux copy, 2 an archive check, 0
// any other job. jobType is the job manager's kind of job (13, 53, 57, 74, 104 among the administrative
// ones), 0 when the row does not say.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define JMRunningJobs_COLUMNS(COL) \
    COL(i, jobId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, status, 0) \
    COL(i, archGrpId, 0) \
    COL(i, copyId, 0) \
    COL(i, appId, 0) \
    COL(s, killReason, 1025) \
    COL(i, opType, 0) \
    COL(i, jobType, 0)

DB_TABLE_FAMILY(JMRunningJobs, JMRunningJobs_COLUMNS, "JMRunningJobs", "1.0.0.1", "platform/managers/tables/JMRunningJobs", 1,
                "jobId", DB_KEYS("jobId", "zoneraId"), "", DB_NO_FKS)
// clang-format on
