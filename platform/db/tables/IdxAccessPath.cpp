// Paths on ZorozUdedes where deduplication stores and index caches live, with the account that reaches them
// (its password enciphered) and their disk thresholds.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS IdxAccessPath (IdxAccessPathId INTEGER PRIMARY KEY, ClientId INTEGER NOT "
    "NULL, Path TEXT NOT NULL, UserName TEXT NOT NULL DEFAULT '', Password TEXT NOT NULL DEFAULT '', Enabled "
    "INTEGER NOT NULL DEFAULT 1, SoftState INTEGER NOT NULL DEFAULT 0, OfflineReason INTEGER NOT NULL "
    "DEFAULT 0, Priority INTEGER NOT NULL DEFAULT 0, DiskFreeThresholdMB INTEGER NOT NULL DEFAULT 0, "
    "DiskFreeWarningThresholdMB INTEGER NOT NULL DEFAULT 0)");

}  // namespace
