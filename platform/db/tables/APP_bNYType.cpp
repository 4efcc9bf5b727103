// Agent (application) types and their names.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_bNYType (type INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");

}  // namespace
