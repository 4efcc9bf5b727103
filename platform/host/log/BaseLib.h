#pragma once
// Base library: the error logger of the database bindings and bounded text copies.

#include <cstddef>

// Writes an ERROR line to the service log with "path:line" as its tag, e.g. a binding's constructor:
//   log_error("include/Db/Tbl/archGroup", 57, "ArchGroup Constructor [0x%08x], caught an exception",
//             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
void log_error(const char* path, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Bounded copies. Each never writes more than `size` bytes and, when size > 0, always leaves `dest`
// NUL-terminated; a source that does not fit is cut at size - 1 bytes. A null source copies an empty text.
// Results: 0 when the whole text was copied, ERANGE when it was cut, EINVAL when nothing could be written
// (null destination or size 0) or the source was null.
int strcpy_s(char* dest, std::size_t size, const char* src);
// Copies at most `count` bytes of `src` (fewer when it ends earlier), within the same bounds.
int strncpy_s(char* dest, std::size_t size, const char* src, std::size_t count);
// Copies `src` into a buffer of `size` bytes, cut and terminated as above; returns `dest`.
char* twstrcpy(char* dest, const char* src, std::size_t size);
