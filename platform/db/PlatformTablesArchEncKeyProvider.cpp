// Encryption key providers (type 1 built-in to 6 passphrase) by id, name and GUID.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchEncKeyProvider (keyProviderId INTEGER PRIMARY KEY, keyProviderName "
    "TEXT COLLATE NOCASE, keyProviderType INTEGER, GUID TEXT)");
}  // namespace
