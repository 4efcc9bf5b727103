// Nothing thrown inside the library reaches its caller, whatever its type: the host is not C++ code we
// control, and an exception crossing into it ends the service. Entry points run their work through
// these, log what was thrown and answer as for any other failure.
#pragma once

#include <exception>
#include <string>

// Runs `body`; false, with a description of what it threw in `what`, when it throws anything at all.
template <class Body>
bool catchEverything(Body&& body, std::string& what) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        try {
            what = e.what();
        } catch (...) {
        }
    } catch (...) {
        try {
            what = "an exception of a type the library does not know";
        } catch (...) {
        }
    }
    return false;
}

// Logs "Request failed: <what>" as an error of `entry`; a logger that fails in turn is ignored.
void logEntryFailure(const char* entry, const std::string& what) noexcept;

// The result of `body`, or `onFailure` when it throws.
template <class R, class Body>
R guardedEntry(const char* entry, R onFailure, Body&& body) noexcept {
    R result = onFailure;
    std::string what;
    if (!catchEverything([&] { result = body(); }, what)) {
        logEntryFailure(entry, what);
        return onFailure;
    }
    return result;
}

template <class Body>
void guardedEntry(const char* entry, Body&& body) noexcept {
    std::string what;
    if (!catchEverything(body, what)) logEntryFailure(entry, what);
}
