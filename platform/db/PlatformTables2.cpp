// Tables that the conditions of the client, snapshot-relation and dedupe-store bindings read and that no
// binding of this program declares.
#include "db/ProcBodies.h"

namespace {

// Links of copies to deduplication stores; the sub-store condition reads copyId, SIDBStoreId and flags.
const archdb::PlatformTable archCopySIDBStore(
    "CREATE TABLE IF NOT EXISTS \"archCopySIDBStore\" (\"copyId\" INTEGER, \"SIDBStoreId\" INTEGER, "
    "\"flags\" INTEGER)");
}  // namespace
