// Client groups.
#include "db/ProcBodies.h"

namespace {

// Names compare without regard to case, and sorting by name follows that.
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_ClientGroup (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE NOT NULL)");

}  // namespace
