#include "Db/CursorWrapper.h"

#include <cstdarg>
#include <cstdio>

// Until the host's logger is linked in, debug lines go to the standard error stream in the service
// log's order: level, tag, text.
void cursorWrapperDebug(const char* tag, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::fprintf(stderr, "DEBUG %s ", tag ? tag : "");
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}
