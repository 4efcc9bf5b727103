// Plans.
#include "db/ProcBodies.h"

namespace {

// Plan names compare case-insensitively, so "Gold" matches "gold".
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_Plan (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE NOT NULL)");

}  // namespace
