// Content indexing of a job on a storage policy: its state (0 not picked, 16 picked, 32 indexed, 64
// index deleted), when it changed and the content-indexing cloud that holds its index.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archJobContentIndex (jobId INTEGER, zoneraId INTEGER, archGrpId INTEGER, "
    "appId INTEGER, contentIndexFlag INTEGER DEFAULT 0, contentIndexTime INTEGER DEFAULT 0, cloudId "
    "INTEGER DEFAULT 0)");
}  // namespace
