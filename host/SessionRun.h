// `archmgr --binary HANDLER FILE` for a handler of the console's policy session (the library lists it as
// "session HANDLER"): the file drives a whole session. The program opens a session object, calls the
// session's begin, sends each message of the file to the handler with that object, and ends the session
// (which frees the object). In the record list a line "message" starts the next message of the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether the library's handler list ("session NAME" lines) names `name` as a session handler.
bool isSessionHandler(const std::string& handlerList, const std::string& name);

// The messages of a session's record list: the text split at its "message" lines.
std::vector<std::string> sessionMessages(const std::string& recordList);

// What the envelope of each message carries.
struct SessionEnvelope {
    uint32_t userId = 0;
    std::string userName;
    uint32_t browserSessionId = 0;
    uint64_t requestHandle = 0;
};

// Runs the session through the library's entry point and prints each call's result and replies. The exit
// status: answered (every message's result true, no error replied), refused (a result false or an error
// replied) or failed (a message that does not parse, replies that do not decode, a handler that failed).
int runSessionFile(void* library, const std::string& handler, const std::string& fileName,
                   const std::string& recordList, const SessionEnvelope& envelope);
