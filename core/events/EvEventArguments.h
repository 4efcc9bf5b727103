#pragma once
// Streaming arguments into the host's event logger. Numbers are handed over little-endian; an unsigned long
// reaches the logger as tag 10 (unsigned 64-bit), not the container's 8. A container's arguments are
// appended whole with `logger << container.GetArguments()`.
// Only these five operators exist: other integer types (long, unsigned int) are cast to one of them.

#include "host/log/ArgumentInfo.h"
#include "host/log/EvEvent.h"
#include "host/log/LittleEndian.h"

inline EvEvent& operator<<(EvEvent& logger, int value) {
    int copy = littleEndianInt(value);
    logger.addArgument(&copy, EV_ARG_INT);
    return logger;
}

inline EvEvent& operator<<(EvEvent& logger, long long value) {
    long long copy = littleEndianLongLong(value);
    logger.addArgument(&copy, EV_ARG_LONGLONG);
    return logger;
}

inline EvEvent& operator<<(EvEvent& logger, unsigned long value) {
    unsigned long long copy = ulittleEndianLongLong(value);
    logger.addArgument(&copy, EV_ARG_ULONGLONG);
    return logger;
}

inline EvEvent& operator<<(EvEvent& logger, const char* text) {
    logger.addArgument(text, EV_ARG_STRING);
    return logger;
}

inline EvEvent& operator<<(EvEvent& logger, const ArgumentInfo* args) {
    logger.AppendArguments(args);
    return logger;
}
