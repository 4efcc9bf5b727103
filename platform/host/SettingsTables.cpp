// The settings tables behind MMConfigsDB, TWGlobalParam and TWPlatformInfo. A setting without a row is
// unset: its reader reports that, and the caller takes its default.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable configParams(
    "CREATE TABLE IF NOT EXISTS settingsConfigParam (name TEXT COLLATE NOCASE PRIMARY KEY, value INTEGER)");
const archdb::PlatformTable globalParams(
    "CREATE TABLE IF NOT EXISTS settingsGlobalParam (name TEXT COLLATE NOCASE PRIMARY KEY, value TEXT)");
const archdb::PlatformTable platformSettings(
    "CREATE TABLE IF NOT EXISTS settingsPlatform (section TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, "
    "value TEXT, PRIMARY KEY (section, name))");

}  // namespace
