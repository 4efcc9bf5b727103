// Named properties of backup sets ("SILO Copy ID" names the SILO copy of an on-demand backup set).
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_BackupSetProp (componentNameId INTEGER NOT NULL, attrName TEXT COLLATE "
    "NOCASE NOT NULL, attrVal TEXT, modified INTEGER NOT NULL DEFAULT 0)");

}  // namespace
