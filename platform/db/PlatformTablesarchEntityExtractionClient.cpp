// The content-analyzer client that does a storage policy's entity extraction.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archEntityExtractionClient (archGroupId INTEGER PRIMARY KEY, clientId "
    "INTEGER NOT NULL, modifiedBy INTEGER NOT NULL DEFAULT 0)");

}  // namespace
