// A copy's own selection of subclients: a row names a whole client, an agent type of a client, an
// instance, a backup set or one subclient; assocType 2 excludes what the row names.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchCopyToApp (copyId INTEGER, clientId INTEGER, appTypeId INTEGER, "
    "instanceId INTEGER, backupSetId INTEGER, subClientId INTEGER, assocType INTEGER DEFAULT 0)");
}  // namespace
