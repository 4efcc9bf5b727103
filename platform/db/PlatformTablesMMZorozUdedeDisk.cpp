// Disks of ZorozUdedes that a scale-out configuration may use; IsConfigured once one holds storage.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMZorozUdedeDisk (ClientId INTEGER NOT NULL, DiskName TEXT NOT NULL, "
    "IsConfigured INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (ClientId, DiskName))");

}  // namespace
