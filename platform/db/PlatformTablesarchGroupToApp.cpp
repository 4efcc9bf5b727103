// The subclients whose snapshots a storage policy's backup copy (assocType 1) or deferred catalog
// (assocType 2) takes.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archGroupToApp (archGroupId INTEGER NOT NULL, appId INTEGER NOT NULL, "
    "assocType INTEGER NOT NULL)");
}  // namespace
