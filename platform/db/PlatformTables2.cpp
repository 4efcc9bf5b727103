// Tables that the conditions of the client, snapshot-relation and dedupe-store bindings read and that no
// binding of this program declares.
#include "db/ProcBodies.h"

namespace {

// Links of copies to deduplication stores; the sub-store condition reads copyId, SIDBStoreId and flags.
const archdb::PlatformTable archCopySIDBStore(
    "CREATE TABLE IF NOT EXISTS \"archCopySIDBStore\" (\"copyId\" INTEGER, \"SIDBStoreId\" INTEGER, "
    "\"flags\" INTEGER)");

// Data paths of copies; the client condition reads CopyId, HostClientId and Flag. Declared with the whole
// row of the data-path binding so that the table is the same whichever declaration creates it first.
const archdb::PlatformTable mmDataPath(
    "CREATE TABLE IF NOT EXISTS \"MMDataPath\" (\"CopyId\" INTEGER, \"DrivePoolId\" INTEGER, "
    "\"HostClientId\" INTEGER, \"Flag\" INTEGER, \"SpareGroupId\" INTEGER, \"DataPathId\" INTEGER PRIMARY "
    "KEY, "
    "\"ReadinessFlag\" INTEGER, \"Priority\" INTEGER, \"IsHardwareCompressed\" INTEGER, \"ChunkSizeMB\" "
    "INTEGER, "
    "\"FlushBlockSizeKB\" INTEGER, \"UseHardwareEncryption\" INTEGER)");

}  // namespace
