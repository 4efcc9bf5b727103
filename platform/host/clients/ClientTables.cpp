// Facts about clients and agent instances that no table of the application model holds: a client's
// reported version, the kind of backup it takes, and the type an agent instance was configured as.
// Whether a client exists at all is its APP_Client row.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable clientProperties(
    "CREATE TABLE IF NOT EXISTS clientProperties (clientId INTEGER PRIMARY KEY, versionInfo TEXT)");
const archdb::PlatformTable clientKind(
    "CREATE TABLE IF NOT EXISTS clientKind (clientId INTEGER PRIMARY KEY, isNas INTEGER NOT NULL DEFAULT 0, "
    "isNonNdmp INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable clusterInstances(
    "CREATE TABLE IF NOT EXISTS distributedClusterInstance (instanceId INTEGER PRIMARY KEY, "
    "clusterType INTEGER NOT NULL)");
const archdb::PlatformTable cloudAppsInstances(
    "CREATE TABLE IF NOT EXISTS cloudAppsInstance (instanceId INTEGER PRIMARY KEY, "
    "instanceType INTEGER NOT NULL)");

}  // namespace
