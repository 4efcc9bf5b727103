// The tables of the rights model (SecurityRights.h) and of console sessions (EvBrowserSession.h).
#include "db/ProcBodies.h"

namespace {

// NOCASE makes name comparisons ignore ASCII case.
const archdb::PlatformTable users(
    "CREATE TABLE IF NOT EXISTS secUser (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");
// A row here makes the user an administrator; the key allows one row per user.
const archdb::PlatformTable administrators(
    "CREATE TABLE IF NOT EXISTS secAdministrator (userId INTEGER PRIMARY KEY)");
// The four-column key keeps each right unique, so grantRights' INSERT OR IGNORE leaves one row for
// a repeated grant.
const archdb::PlatformTable rights(
    "CREATE TABLE IF NOT EXISTS secEntityRight (userId INTEGER NOT NULL, entityType INTEGER NOT NULL, "
    "entityId INTEGER NOT NULL, permission INTEGER NOT NULL, "
    "PRIMARY KEY (userId, entityType, entityId, permission))");
// New sessions start open; EvBrowserSession treats any non-zero isOpen as open.
const archdb::PlatformTable sessions(
    "CREATE TABLE IF NOT EXISTS secBrowserSession (id INTEGER PRIMARY KEY, userId INTEGER, "
    "isOpen INTEGER NOT NULL DEFAULT 1)");

}  // namespace
