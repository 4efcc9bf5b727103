// Client groups associated with storage pools (a storage pool is a storage policy).
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archStoragePoolClientGroup (storagePoolId INTEGER NOT NULL, clientGroupId "
    "INTEGER NOT NULL, PRIMARY KEY (storagePoolId, clientGroupId))");

}  // namespace
