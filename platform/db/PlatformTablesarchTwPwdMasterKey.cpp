// The master key of the password encryption: the enciphered key, its key provider and, once moved out of the
// database, the file that holds it.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archTwPwdMasterKey (id INTEGER PRIMARY KEY, encKey TEXT, masterKeyId TEXT, "
    "keyProviderId INTEGER NOT NULL DEFAULT 0, encType INTEGER NOT NULL DEFAULT 0, isMovedToFile INTEGER NOT "
    "NULL DEFAULT 0, newKeyProviderId INTEGER NOT NULL DEFAULT 0)");

}  // namespace
