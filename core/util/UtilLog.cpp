/*
 * Formats each line once into a string and passes it to the current sink. The sink is held in an
 * atomic function pointer, so a test can swap it while other threads log. By default lines go to
 * EvDebug at their level.
 */
#include "core/util/UtilLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/log/EvDebug.h"

namespace {

// Errors and debug lines are always written; other levels as numbered debug lines.
void serviceLog(int level, const char* tag, const char* text) {
    EvDebug log;
    if (level == UtilLogError)
        log.Error(tag, "%s", text);
    else if (level == UtilLogDebug)
        log.Debug(tag, "%s", text);
    else
        log.DebugLvl(level, tag, "%s", text);
}

std::atomic<UtilLogSink> g_sink{&serviceLog};

}  // namespace

// Null is replaced by the service log, so g_sink never holds null and utilLog can call it
// unchecked.
UtilLogSink setUtilLogSink(UtilLogSink sink) { return g_sink.exchange(sink ? sink : &serviceLog); }

void utilLog(int level, const char* tag, const char* format, ...) {
    const UtilLogSink sink = g_sink.load();
    va_list args;
    va_start(args, format);
    va_list sizing;
    // vsnprintf uses up a va_list, so the sizing pass works on a copy and args stays usable for
    // the real write.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    // A format error gives a negative length and so an empty line.
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The size + 1 lets vsnprintf write its NUL into the slot std::string keeps past its end.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    sink(level, tag, text.c_str());
}
