#include "core/util/UtilLog.h"

#include "host/log/EvDebug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::atomic<UtilLogSink> g_sink{nullptr};

}  // namespace

UtilLogSink setUtilLogSink(UtilLogSink sink) { return g_sink.exchange(sink); }

void utilLog(int level, const char* tag, const char* format, ...) {
    const UtilLogSink sink = g_sink.load();
    if (sink == nullptr) return;
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    sink(level, tag, text.c_str());
}
