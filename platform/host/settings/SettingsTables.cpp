// The settings tables behind MMConfigsDB, TWGlobalParam and TWPlatformInfo. A setting without a row is
// unset: its reader reports that, and the caller takes its default.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable configParams(
    "CREATE TABLE IF NOT EXISTS settingsConfigParam (name TEXT COLLATE NOCASE PRIMARY KEY, value INTEGER)");
const archdb::PlatformTable globalParams(
    "CREATE TABLE IF NOT EXISTS settingsGlobalParam (name TEXT COLLATE NOCASE PRIMARY KEY, value TEXT)");
const archdb::PlatformTable platformInfo(
    "CREATE TABLE IF NOT EXISTS settingsPlatformInfo (focus TEXT COLLATE NOCASE NOT NULL, "
    "section TEXT COLLATE NOCASE NOT NULL, name TEXT COLLATE NOCASE NOT NULL, value TEXT, "
    "PRIMARY KEY (focus, section, name))");

}  // namespace
