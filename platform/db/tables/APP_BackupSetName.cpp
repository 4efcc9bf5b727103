// Names of backup sets; status bits mark special ones (64 hidden, 128 a subclient policy's).
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_BackupSetName (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, status "
    "INTEGER NOT NULL DEFAULT 0)");

}  // namespace
