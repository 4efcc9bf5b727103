// The key provider that holds a copy's encryption keys.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchCopyToKeyProvider (copyId INTEGER PRIMARY KEY, keyProviderId INTEGER)");
}  // namespace
