/*
 * Bounded text copies that always terminate dest, and a logger writing to stderr prefixed with
 * path and line.
 */
#include "host/BaseLib.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int strcpy_s(char* dest, size_t size, const char* src) {
    // Returns 22 on a null or zero-size destination; a null source empties dest and also returns
    // 22.
    if (!dest || size == 0) return 22;
    if (!src) {
        dest[0] = 0;
        return 22;
    }
    // Copies at most size - 1 characters and cuts longer text: size 4 with "hello" leaves "hel".
    size_t n = strnlen(src, size - 1);
    std::memcpy(dest, src, n);
    dest[n] = 0;
    return 0;
}

int strncpy_s(char* dest, size_t size, const char* src, size_t count) {
    if (!dest || size == 0) return 22;
    if (!src) {
        dest[0] = 0;
        return 22;
    }
    size_t limit = count < size - 1 ? count : size - 1;
    size_t n = strnlen(src, limit);
    std::memcpy(dest, src, n);
    dest[n] = 0;
    return 0;
}

void twstrcpy(char* dest, const char* src, size_t size) { strcpy_s(dest, size, src ? src : ""); }

void log_error(const char* path, int line, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::fprintf(stderr, "%s:%d ", path, line);
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}
