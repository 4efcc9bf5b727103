/*
 * Formats printf-style arguments into a std::string and hands every line to PelgrithLog::write.
 * Error, Debug and DebugLvl differ only in severity and, for DebugLvl, in a level filter applied
 * before any formatting.
 */
#include "host/log/EvDebug.h"

#include <cstdio>

#include "host/log/PelgrithLog.h"

std::string EvFormatText(const char* format, va_list args) {
    if (format == nullptr) return {};
    char small[512];
    va_list retry;
    // The first vsnprintf uses up args, so a copy is kept for the second pass when the text does
    // not fit in 512 bytes.
    va_copy(retry, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    // A format error gives an empty text rather than a failure.
    if (length < 0) {
        text.clear();
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        // The extra byte holds vsnprintf's terminator. A 600-byte text gets 601 bytes and is then
        // cut back to 600.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, retry);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(retry);
    return text;
}

EvDebug::EvDebug(const char* logFileName)
    : m_logFileName(logFileName != nullptr ? logFileName : ""), m_level(PelgrithLog::configuredLevel()) {}

void EvDebug::writeText(EvLogSeverity severity, int level, unsigned long eventId, const char* tag,
                        const std::string& text) const {
    PelgrithLog::write(severity, level, eventId, tag, text,
                       m_logFileName.empty() ? nullptr : m_logFileName.c_str());
}

void EvDebug::writeFormatted(EvLogSeverity severity, int level, const char* tag, const char* format,
                             va_list args) const {
    writeText(severity, level, 0, tag, EvFormatText(format, args));
}

void EvDebug::Error(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(EvLogSeverity::Error, 0, tag, format, args);
    va_end(args);
}

void EvDebug::Debug(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(EvLogSeverity::Debug, 0, tag, format, args);
    va_end(args);
}

void EvDebug::DebugLvl(int level, const char* tag, const char* format, ...) {
    // Since the filter comes first, a skipped line costs no formatting.
    if (level > 0 && level > m_level) return;
    va_list args;
    va_start(args, format);
    writeFormatted(EvLogSeverity::Level, level, tag, format, args);
    va_end(args);
}
