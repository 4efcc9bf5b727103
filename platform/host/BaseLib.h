// Base library text helpers and the error logger.
#pragma once

#include <cstddef>

int strcpy_s(char* dest, size_t size, const char* src);
int strncpy_s(char* dest, size_t size, const char* src, size_t count);
void twstrcpy(char* dest, const char* src, size_t size);
void log_error(const char* path, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
