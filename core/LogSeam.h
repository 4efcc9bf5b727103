// TEMPORARY SEAM until the host logger (EvDebug) is merged: the same calls, written to standard error.
// Every use is replaced by EvDebug and this file removed.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace logseam {

inline void line(const char* level, const char* tag, const char* format, va_list ap) {
    std::fprintf(stderr, "%s\t%s\t", level, tag);
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
}

__attribute__((format(printf, 2, 3))) inline void Debug(const char* tag, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    line("DEBUG", tag, format, ap);
    va_end(ap);
}

}  // namespace logseam
