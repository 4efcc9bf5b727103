// The settings tables behind MMConfigsDB and TWGlobalParam. A setting without a row is
// unset: its reader reports that, and the caller takes its default.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable configParams(
    "CREATE TABLE IF NOT EXISTS settingsConfigParam (name TEXT COLLATE NOCASE PRIMARY KEY, value INTEGER)");
const archdb::PlatformTable globalParams(
    "CREATE TABLE IF NOT EXISTS settingsGlobalParam (name TEXT COLLATE NOCASE PRIMARY KEY, value TEXT)");

}  // namespace
