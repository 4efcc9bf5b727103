/*
 * Builds the library path from the running executable's folder, read through /proc/self/exe,
 * picking the copy beside it or the install's library folder.
 */
#include "ProgramFiles.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

// The library folder relative to the program folder of an install; the build passes the real one.
#ifndef ARCHMGR_LIBDIR_FROM_BINDIR
#define ARCHMGR_LIBDIR_FROM_BINDIR "../lib"
#endif

std::string defaultLibraryPath() {
    constexpr const char* kLibrary = "libarchmgr.so";
    char self[PATH_MAX];
    // readlink does not end the text with NUL, so one byte is kept free here and set below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return kLibrary;
    self[n] = 0;
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    const std::filesystem::path beside = folder / kLibrary;
    const std::filesystem::path installed =
        (folder / ARCHMGR_LIBDIR_FROM_BINDIR / kLibrary).lexically_normal();
    std::error_code ignored;
    // An error from exists counts as absent, so the installed path is chosen only when it alone is
    // found.
    return (std::filesystem::exists(beside, ignored) || !std::filesystem::exists(installed, ignored)
                ? beside
                : installed)
        .string();
}
