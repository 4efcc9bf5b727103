// The console session a message speaks in. The host stands where the platform opens a console session for
// its user: a message sent without a session named uses an open session of the user it runs as, and one is
// opened when the user has none.
#pragma once

#include <cstdint>
#include <string>

struct ConsoleSession {
    uint32_t id = 0;
    bool opened = false;  // true when there was none and this one was opened for the request
};

// An open session of `userId` (the lowest-numbered), else a new open one. 0, or a database code with `error`
// set.
int openConsoleSessionOf(uint32_t userId, ConsoleSession& session, std::string& error);

// True while the session exists and is open; false with `why` saying which it is not.
bool consoleSessionIsOpen(uint32_t sessionId, std::string& why);
