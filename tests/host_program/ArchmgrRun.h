// Runs the real archmgr program, built beside the test program, and collects what it says.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode;
    std::string output;  // standard output, with standard error when merged
    std::string errors;  // standard error when kept apart
};

enum class Stderr { kMerged, kApart };

// `arguments` are passed to a shell as written; the service log goes to `logDir`. `launcher` stands before
// the program as written: NAME=value words of its environment, or a command that runs it (`timeout 60`).
ProgramRun runArchmgr(const std::string& arguments, const std::string& logDir,
                      Stderr stderrTo = Stderr::kMerged, const std::string& launcher = "");

// A user a run is made as.
struct RunAs {
    uid_t uid;
    gid_t gid;
};

// runArchmgr as that user (standard error merged): the test program becomes it in the child that runs the
// program, which it can when it runs as root.
ProgramRun runArchmgrAs(const RunAs& user, const std::string& arguments, const std::string& logDir);

// Single-quoted for the shell.
std::string shellQuoted(const std::string& text);

// The bytes of a file; "" when it cannot be read.
std::string bytesOf(const std::filesystem::path& file);

// `text` with every `key` replaced by `value`.
std::string substitute(std::string text, const std::string& key, const std::string& value);

// One run of a request list.
struct ListedRun {
    std::string arguments;  // as runArchmgr takes them
    std::string logDir;     // where its service log goes
};

// The runs of `runs`, in order, by one start of the program (archmgr --request-list), the list file
// written in `listDir`. Each run's standard error comes back apart. When the list itself fails (its runs
// not all answered, no count of them, or its status not the highest of theirs), every run comes back with
// exit code -1 and the reason in `errors`. `launcher` stands before the program, as for runArchmgr.
std::vector<ProgramRun> runArchmgrList(const std::vector<ListedRun>& runs, const std::string& listDir,
                                       const std::string& launcher = "");
