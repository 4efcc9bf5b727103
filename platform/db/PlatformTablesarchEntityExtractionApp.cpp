// Content-indexed applications whose content entity extraction handles, per storage policy.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archEntityExtractionApp (archGroupId INTEGER NOT NULL, assocType INTEGER NOT "
    "NULL, clientId INTEGER NOT NULL, instanceId INTEGER NOT NULL, appTypeId INTEGER NOT NULL, backupSetId "
    "INTEGER NOT NULL, subclientId INTEGER NOT NULL)");

}  // namespace
