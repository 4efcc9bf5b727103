// Subclients a copy's application association leaves out, with the client group through which they came.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archCopyAppExclusion (copyId INTEGER NOT NULL, clientGroupId INTEGER NOT "
    "NULL DEFAULT 0, subclientId INTEGER NOT NULL)");

}  // namespace
