// Encryption key providers. Properties and associations are kept as the message texts that came in (their
// passwords enciphered); a passphrase is never kept, only the version of the file it was last exported under.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archEncKeyProvider (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE NOT "
    "NULL UNIQUE, providerType INTEGER NOT NULL, encType INTEGER NOT NULL DEFAULT 0, keyLength INTEGER NOT "
    "NULL DEFAULT 0, properties TEXT NOT NULL DEFAULT '', associations TEXT NOT NULL DEFAULT '', "
    "passphraseVersion INTEGER NOT NULL DEFAULT 0, createdBy INTEGER NOT NULL DEFAULT 0, localeId INTEGER "
    "NOT NULL DEFAULT 0, created INTEGER NOT NULL DEFAULT 0)");

}  // namespace
