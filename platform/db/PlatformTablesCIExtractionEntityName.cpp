// Names of extraction entities by locale; locale 0 holds the name every other locale falls back to.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS CIExtractionEntityName (entityId INTEGER NOT NULL, localeId INTEGER NOT "
    "NULL, name TEXT NOT NULL, PRIMARY KEY (entityId, localeId))");

}  // namespace
