#include "managers/tables/archMiningProp.h"

#include "db/ProcBodies.h"

namespace {
PLATFORM_TABLE_FAMILY(ArchMiningProp);
// The mining state of a job of a policy: 0 not picked, 101 picked for mining.
const archdb::PlatformTable jobs(
    "CREATE TABLE IF NOT EXISTS JMJobMiningStats (jobId INTEGER, zoneraId INTEGER, appId INTEGER, archGrpId "
    "INTEGER, miningStatus INTEGER NOT NULL DEFAULT 0, disabled INTEGER NOT NULL DEFAULT 0, unPickReason "
    "INTEGER NOT NULL DEFAULT 0)");
}  // namespace
