// A copy's own subclient selection: each row takes a whole client, an agent type of a client, an instance, a
// backup set or one subclient (0 in the deeper ids).
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchCopyToApp (copyId INTEGER NOT NULL, clientId INTEGER NOT NULL DEFAULT 0, "
    "appTypeId INTEGER NOT NULL DEFAULT 0, instanceId INTEGER NOT NULL DEFAULT 0, backupSetId INTEGER NOT "
    "NULL DEFAULT 0, subClientId INTEGER NOT NULL DEFAULT 0)");

}  // namespace
