// Deduplication stores by id, with their names.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS IdxSIDBStore (SIDBStoreId INTEGER PRIMARY KEY, SIDBStoreName TEXT "
    "COLLATE NOCASE)");
}  // namespace
