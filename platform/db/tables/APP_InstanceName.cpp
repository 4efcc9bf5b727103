// Names of agent instances.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_InstanceName (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");

}  // namespace
