// `archmgr --binary HANDLER FILE` for a handler of the console's policy session (the library lists it as
// "session HANDLER"): the file drives a whole session. The program opens a session object, calls the
// session's begin, sends each message of the file to the handler with that object, and ends the session
// (which frees the object). In the record list a line "message" starts the next message of the session.
#pragma once

#include <cstdint>
#include <string>

// The record list of a session, whose messages are made one at a time as they are sent: a message takes
// 63 KB, and a list of a few bytes a line may hold many thousands.
struct SessionFile {
    const std::string& name;
    const std::string& recordList;
    uint64_t requestHandle;  // each message starts from it
};

// Whether every message of the file reads, checked before the session begins (so that a file that does not
// read sends nothing). False when one does not, the error naming the message and the file's line printed.
bool readSessionMessages(const SessionFile& file);

// What the envelope of each message carries besides its records.
struct SessionEnvelope {
    uint32_t userId = 0;
    std::string userName;
    uint32_t browserSessionId = 0;
};

// Runs the session through the library's entry point and prints each call's result and replies. The exit
// status: answered (every message's result true, no error replied), refused (a result false or an error
// replied) or failed (replies that do not decode, a handler that failed).
int runSessionMessages(void* library, const std::string& handler, const SessionFile& file,
                       const SessionEnvelope& envelope);
