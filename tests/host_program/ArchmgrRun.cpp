#include "ArchmgrRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::string programDir() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun runArchmgr(const std::string& arguments, const std::string& logDir, Stderr stderrTo) {
    const std::string errorFile = logDir + "/archmgr.stderr";
    const std::string command = "ARCHMGR_LOG_DIR=" + shellQuoted(logDir) + " " +
                                shellQuoted(programDir() + "/archmgr") + " " + arguments +
                                (stderrTo == Stderr::kMerged ? " 2>&1" : " 2>" + shellQuoted(errorFile));
    ProgramRun r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stderrTo == Stderr::kApart) {
        std::ifstream errors(errorFile, std::ios::binary);
        r.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    }
    return r;
}
