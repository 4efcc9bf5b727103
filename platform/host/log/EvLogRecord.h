#pragma once
// One line of the service's debug log, as written and as a capture sees it.

#include <string>

enum class EvLogSeverity {
    Error,       // EvDebug::Error, log_error
    Debug,       // EvDebug::Debug
    Level,       // EvDebug::DebugLvl; the number is in EvLogRecord::level
    InfoEvent,   // EvEvent::InfoEvent
    MajorEvent,  // EvEvent::MajorEvent
};

struct EvLogRecord {
    EvLogSeverity severity = EvLogSeverity::Debug;
    int level = 0;              // the number of a numbered level, else 0
    unsigned long eventId = 0;  // the message id of an event, else 0
    std::string tag;            // the caller's "Class::method" (or "path:line" of log_error)
    std::string text;           // the formatted text, trailing line feeds removed
    std::string line;           // the line as written to the file, without its line feed
};
