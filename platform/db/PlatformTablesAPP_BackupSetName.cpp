// Names of the backup sets.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_BackupSetName (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, status "
    "INTEGER "
    "DEFAULT 0)");
}  // namespace
