// Media-management tables that conditions of the bindings read in subqueries but no binding declares.
// Only the columns those conditions use.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable masterPool(
    "CREATE TABLE IF NOT EXISTS MMMasterPool (MasterPoolId INTEGER PRIMARY KEY, LibraryId INTEGER)");
const archdb::PlatformTable device("CREATE TABLE IF NOT EXISTS MMDevice (DeviceId INTEGER PRIMARY KEY)");
const archdb::PlatformTable mountPathToDevice(
    "CREATE TABLE IF NOT EXISTS MMMountPathToStorageDevice (MountPathId INTEGER, DeviceId INTEGER)");

}  // namespace
