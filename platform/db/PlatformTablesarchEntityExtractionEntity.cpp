// The entities that entity extraction looks for, per storage policy.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archEntityExtractionEntity (archGroupId INTEGER NOT NULL, entityId INTEGER "
    "NOT NULL, PRIMARY KEY (archGroupId, entityId))");

}  // namespace
