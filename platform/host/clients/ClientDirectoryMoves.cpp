/*
 * Records each requested client directory move as a new, timestamped ClientDirectoryMoves row. The
 * table is declared at namespace scope with CREATE TABLE IF NOT EXISTS, so repeating its creation
 * is harmless.
 */
#include "host/clients/ClientDirectoryMoves.h"

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"

namespace evclients {
namespace {

const archdb::PlatformTable moves(
    "CREATE TABLE IF NOT EXISTS ClientDirectoryMoves (id INTEGER PRIMARY KEY, clientId INTEGER NOT NULL, "
    "directory TEXT NOT NULL, flag INTEGER NOT NULL, value INTEGER NOT NULL, requestedAt TEXT NOT NULL)");

}  // namespace

int requestMoveDir(int clientId, const std::string& directory, bool flag, int value, std::string& error) {
    using archdb::DbValue;
    // flag is stored as 0 or 1. A repeated request is not merged: it becomes another row with its
    // own id.
    return hostdb::execute(
        "INSERT INTO ClientDirectoryMoves (clientId, directory, flag, value, requestedAt) "
        "VALUES (?, ?, ?, ?, GETDATE())",
        {DbValue::integer(clientId), DbValue::text(directory), DbValue::integer(flag ? 1 : 0),
         DbValue::integer(value)},
        error);
}

}  // namespace evclients
