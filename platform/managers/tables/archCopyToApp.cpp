#include "managers/tables/archCopyToApp.h"

namespace {

// Declared by hand rather than from the family: a row written with some levels left out takes 0 there,
// which the selection batches read as "every entity at that level".
const archdb::PlatformTable copyToApp(
    "CREATE TABLE IF NOT EXISTS archCopyToApp (copyId INTEGER, clientId INTEGER NOT NULL DEFAULT 0, "
    "appTypeId INTEGER NOT NULL DEFAULT 0, instanceId INTEGER NOT NULL DEFAULT 0, "
    "backupSetId INTEGER NOT NULL DEFAULT 0, subClientId INTEGER NOT NULL DEFAULT 0, "
    "clientGroupId INTEGER NOT NULL DEFAULT 0, assocType INTEGER NOT NULL DEFAULT 0)");

}  // namespace
