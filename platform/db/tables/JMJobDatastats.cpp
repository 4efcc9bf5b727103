// The data of jobs on storage policy copies, one row per job and copy. status 100 to 103: the copy holds
// valid data of the job.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS JMJobDatastats (jobId INTEGER NOT NULL, zoneraId INTEGER NOT NULL DEFAULT 2, "
    "appId INTEGER NOT NULL DEFAULT 0, archGrpId INTEGER NOT NULL, archGrpCopyId INTEGER NOT NULL, status "
    "INTEGER NOT NULL DEFAULT 100, disabled INTEGER NOT NULL DEFAULT 0, dataSizeBytes INTEGER NOT NULL "
    "DEFAULT 0, SIDBStoreId INTEGER NOT NULL DEFAULT 0, isIndexBackup INTEGER NOT NULL DEFAULT 0, pinned "
    "INTEGER NOT NULL DEFAULT 0, pinUntil INTEGER NOT NULL DEFAULT 0, pickedForRefresh INTEGER NOT NULL "
    "DEFAULT 0)");

}  // namespace
