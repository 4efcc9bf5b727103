// Named properties of subclients.
#include "db/ProcBodies.h"

namespace {

// Rows with modified 0 and attribute 'Is Turbo Subclient' give archGroupAssociatedClients its
// turbo flag, keyed by subclient id.
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_SubClientProp (componentNameId INTEGER NOT NULL, attrName TEXT COLLATE "
    "NOCASE NOT NULL, attrVal TEXT, modified INTEGER NOT NULL DEFAULT 0)");

}  // namespace
