// Named properties of entities (entity type 1 a storage policy, 2 a copy): the alert settings that
// procedure bodies keep and the policy and copy lists read.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMEntityProp (EntityType INTEGER NOT NULL, EntityId INTEGER NOT NULL, "
    "propertyName TEXT COLLATE NOCASE NOT NULL, intVal INTEGER, longlongVal INTEGER)");
}  // namespace
