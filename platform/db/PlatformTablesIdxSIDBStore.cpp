// Deduplication stores by id, with their names and settings. Status 0 ready, 2 under reconstruction, 3
// being moved; a sealed store has its SealedTime.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS IdxSIDBStore (SIDBStoreId INTEGER PRIMARY KEY, SIDBStoreName TEXT "
    "COLLATE NOCASE, SIDBStoreAliasName TEXT COLLATE NOCASE, zoneraId INTEGER NOT NULL DEFAULT 2, "
    "flags INTEGER NOT NULL DEFAULT 0, Status INTEGER NOT NULL DEFAULT 0, IdxCacheId INTEGER NOT NULL "
    "DEFAULT 0, IdxAccessPathId INTEGER NOT NULL DEFAULT 0, ClientId INTEGER NOT NULL DEFAULT 0, "
    "FirstBackupTime INTEGER NOT NULL DEFAULT 0, MinObjSizeKB INTEGER NOT NULL DEFAULT 0, "
    "OldestEligibleObjArchiveTime INTEGER NOT NULL DEFAULT 0, SignatureType INTEGER NOT NULL DEFAULT 0, "
    "CreatedTime INTEGER NOT NULL DEFAULT 0, LastSnapTime INTEGER NOT NULL DEFAULT 0, SealedTime INTEGER "
    "NOT NULL DEFAULT 0, SealedReason INTEGER NOT NULL DEFAULT 0, Version INTEGER NOT NULL DEFAULT 0, "
    "DiskFreeThresholdMB INTEGER NOT NULL DEFAULT 0, DiskFreeWarningThresholdMB INTEGER NOT NULL DEFAULT 0, "
    "ExtendedFlags INTEGER NOT NULL DEFAULT 0)");
}  // namespace
