// The cloud region each application of a copy goes to.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archCopyAppRegionMap (copyId INTEGER NOT NULL, appId INTEGER NOT NULL, "
    "regionId INTEGER NOT NULL, PRIMARY KEY (copyId, appId))");

}  // namespace
