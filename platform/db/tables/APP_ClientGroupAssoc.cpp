// Which clients belong to which client groups.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_ClientGroupAssoc (clientGroupId INTEGER NOT NULL, clientId INTEGER NOT "
    "NULL, PRIMARY KEY (clientGroupId, clientId))");

}  // namespace
