// Encryption key providers (type 1 built-in to 6 passphrase) by id, name and GUID, with their encryption
// type and key length. Properties and associations are kept as the message texts that came in (their
// passwords enciphered); a passphrase is never kept, only the version of the file it was last exported
// under.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchEncKeyProvider (keyProviderId INTEGER PRIMARY KEY, keyProviderName "
    "TEXT COLLATE NOCASE, keyProviderType INTEGER, GUID TEXT, encType INTEGER NOT NULL DEFAULT 0, "
    "keyLength INTEGER NOT NULL DEFAULT 0, properties TEXT NOT NULL DEFAULT '', associations TEXT NOT NULL "
    "DEFAULT '', passphraseVersion INTEGER NOT NULL DEFAULT 0, createdBy INTEGER NOT NULL DEFAULT 0, "
    "localeId INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL DEFAULT 0)");
}  // namespace
