// The application subsets of storage policies: subset type 1 for the backup copy (snapshot to tape), 2 for
// the deferred catalog. A row names an entity at the level of its deepest positive id.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archGroupAppSubset (archGroupId INTEGER NOT NULL, subsetType INTEGER NOT "
    "NULL, clientGroupId INTEGER NOT NULL DEFAULT 0, clientId INTEGER NOT NULL DEFAULT 0, appTypeId INTEGER "
    "NOT NULL DEFAULT 0, instanceId INTEGER NOT NULL DEFAULT 0, backupSetId INTEGER NOT NULL DEFAULT 0, "
    "subclientId INTEGER NOT NULL DEFAULT 0, include INTEGER NOT NULL DEFAULT 0, exclude INTEGER NOT NULL "
    "DEFAULT 0, isHidden INTEGER NOT NULL DEFAULT 0)");

}  // namespace
