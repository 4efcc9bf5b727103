// Data-interface pairs: the network interfaces two clients use to reach each other.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_DataInterfacePair (id INTEGER PRIMARY KEY, srcClientId INTEGER NOT NULL, "
    "srcInterface TEXT NOT NULL, destClientId INTEGER NOT NULL, destInterface TEXT NOT NULL)");

}  // namespace
