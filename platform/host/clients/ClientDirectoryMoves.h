// Directory moves that the host is asked to make on clients (EvExternal::ExecMoveDir). The host keeps each
// request as a row of ClientDirectoryMoves; carrying it out on the client is the client agent's business.
#pragma once

#include <string>

namespace evclients {

// 0, or the database's code with `error` set.
int requestMoveDir(int clientId, const std::string& directory, bool flag, int value, std::string& error);

}  // namespace evclients
