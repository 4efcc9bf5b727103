// The clients that hold the passphrase files of passphrase key providers, simulated in process: a test
// states which clients answer (keysim::setClientAnswers) and reads what each holds; no network call is ever
// made. A client holds a keyed hash of each passphrase, never the passphrase itself.
#pragma once

#include <string>
#include <vector>

#include "managers/KeyRecords.h"

namespace keysim {

// Whether the client answers; every client does until a test says otherwise.
void setClientAnswers(int clientId, bool answers);
// Forgets every client's state and files.
void resetClients();

// Writes the passphrase to every client of the list under the file name, each client's path joined to it:
// all of them, or (when one does not answer or refuses the account) none, the files before kept. 0, or
// 175 with the reason in `error`.
int writePassphraseFiles(const ExportPassphraseArgs_t& args, std::string& error);

// Whether the client holds at that path a file of exactly this passphrase.
bool holdsPassphrase(int clientId, const std::string& path, const std::string& passphrase);
// The paths of the files a client holds.
std::vector<std::string> filesOf(int clientId);

}  // namespace keysim
