// The content index a cloud holds for a job: one row per job and cloud that indexed it.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archJobContentIndexData (jobId INTEGER, zoneraId INTEGER, cloudId INTEGER)");
}  // namespace
