#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the fuzzer on a broken promise of the code under test, so that the input is kept as a crash.
[[noreturn]] inline void fuzzFault(const char* what, const std::string& detail = std::string()) {
    std::fprintf(stderr, "FAULT: %s\n%s\n", what, detail.c_str());
    std::abort();
}
