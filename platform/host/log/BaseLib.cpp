/*
 * Provides the printf-style error logger and the bounded copies; strcpy_s and twstrcpy both come
 * down to strncpy_s.
 */
#include "host/log/BaseLib.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "host/log/EvDebug.h"
#include "host/log/PelgrithLog.h"

void log_error(const char* path, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = EvFormatText(format, args);
    va_end(args);
    // A null path still gives a tag such as ":57".
    const std::string tag = std::string(path != nullptr ? path : "") + ":" + std::to_string(line);
    PelgrithLog::write(EvLogSeverity::Error, 0, 0, tag.c_str(), text);
}

int strncpy_s(char* dest, std::size_t size, const char* src, std::size_t count) {
    if (dest == nullptr || size == 0) return EINVAL;
    if (src == nullptr) {
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t length = strnlen(src, count);
    // Example: size 4, "hello" and count 10 give length 5, so 3 bytes "hel" are copied and ERANGE
    // is returned. memmove keeps overlapping buffers correct.
    const std::size_t copied = length < size ? length : size - 1;
    std::memmove(dest, src, copied);
    dest[copied] = '\0';
    return copied == length ? 0 : ERANGE;
}

int strcpy_s(char* dest, std::size_t size, const char* src) {
    // One byte more than fits is enough to tell that the text was cut.
    return strncpy_s(dest, size, src, size);
}

char* twstrcpy(char* dest, const char* src, std::size_t size) {
    strcpy_s(dest, size, src);
    return dest;
}
