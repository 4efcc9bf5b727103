// The library a copy's media are next written in, as an on-demand failover records it.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMCopyLastWriteLibrary (CopyId INTEGER PRIMARY KEY, LibraryId INTEGER NOT "
    "NULL)");
}  // namespace
