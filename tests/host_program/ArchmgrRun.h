// Runs the real archmgr program, built beside the test program, and collects what it says.
#pragma once

#include <string>

struct ProgramRun {
    int exitCode;
    std::string output;  // standard output, with standard error when merged
    std::string errors;  // standard error when kept apart
};

enum class Stderr { kMerged, kApart };

// `arguments` are passed to a shell as written; the service log goes to `logDir`.
ProgramRun runArchmgr(const std::string& arguments, const std::string& logDir,
                      Stderr stderrTo = Stderr::kMerged);

// Single-quoted for the shell.
std::string shellQuoted(const std::string& text);
