// Backup jobs: who ran them, when, at which backup level (1 a full backup), with which job flags, and how
// many bytes they wrote.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS JMBkpStats (jobId INTEGER, zoneraId INTEGER, appId INTEGER, status INTEGER, "
    "servStartDate INTEGER, servEndDate INTEGER, totalUncompBytes INTEGER, totalCompBytes INTEGER, "
    "userName TEXT, backupLevel INTEGER NOT NULL DEFAULT 1, jobFlags INTEGER NOT NULL DEFAULT 0)");
// Every job list joins the jobs by id.
const archdb::PlatformTable byJob("CREATE INDEX IF NOT EXISTS JMBkpStats_jobId ON JMBkpStats (jobId)");
}  // namespace
