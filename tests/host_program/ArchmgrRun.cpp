/*
 * Builds shell commands that start the archmgr binary found beside the running test program, and
 * gathers each run's exit code, standard output and standard error into a ProgramRun. runArchmgr
 * goes through popen, with the service log directory set in the environment. runArchmgrAs forks
 * and takes on another user's ids before running the same command line under /bin/sh.
 * runArchmgrList writes many runs into one request list file, starts archmgr once, and splits its
 * framed output back into one result per run.
 */
#include "ArchmgrRun.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// readlink does not add a terminator, so the returned length n sizes the string; "." is used when
// the link cannot be read.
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
    // Each single quote closes the quoted span, adds an escaped quote and reopens the span: it's
    // becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string substitute(std::string text, const std::string& key, const std::string& value) {
    // After each replacement the search starts again from the beginning of the text.
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

namespace {

std::string commandLine(const std::string& arguments, const std::string& logDir, const std::string& stderrTo,
                        const std::string& launcher = "") {
    // launcher stands between the environment word and the program, so it can add more NAME=value
    // words or be a command such as timeout; arguments and the redirection are left unquoted so
    // the shell parses them.
    return "ARCHMGR_LOG_DIR=" + shellQuoted(logDir) + " " + launcher + " " +
           shellQuoted(programDir() + "/archmgr") + " " + arguments + " " + stderrTo;
}

std::string everything(FILE* from) {
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, from)) > 0) text.append(buffer, n);
    return text;
}

// A child ended by a signal has no exit status, so it gives -1.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ProgramRun runArchmgr(const std::string& arguments, const std::string& logDir, Stderr stderrTo,
                      const std::string& launcher) {
    const std::string errorFile = logDir + "/archmgr.stderr";
    const std::string command = commandLine(
        arguments, logDir, stderrTo == Stderr::kMerged ? "2>&1" : "2>" + shellQuoted(errorFile), launcher);
    ProgramRun r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    r.output = everything(pipe);
    r.exitCode = exitCodeOf(pclose(pipe));
    if (stderrTo == Stderr::kApart) {
        std::ifstream errors(errorFile, std::ios::binary);
        r.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    }
    return r;
}

ProgramRun runArchmgrAs(const RunAs& user, const std::string& arguments, const std::string& logDir) {
    // With the same effective ids no fork is needed, and stderr is merged as in the general path.
    if (user.uid == geteuid() && user.gid == getegid()) return runArchmgr(arguments, logDir);
    const std::string command = commandLine(arguments, logDir, "2>&1");
    ProgramRun r{-1, {}, {}};
    int ends[2];
    if (pipe(ends) != 0) return r;
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        // Supplementary groups are cleared and the gid is set before the uid, because once the uid
        // is changed the gid can no longer be set; any failure exits 127 without running the
        // command.
        if (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0)
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that reading reaches end of file once the child's shell
    // exits.
    close(ends[1]);
    FILE* out = fdopen(ends[0], "r");
    if (out) {
        r.output = everything(out);
        fclose(out);
    } else {
        close(ends[0]);
    }
    int status = 0;
    // exitCode stays -1 when fork failed (child negative) or waitpid does not return the child.
    if (child > 0 && waitpid(child, &status, 0) == child) r.exitCode = exitCodeOf(status);
    return r;
}

std::vector<ProgramRun> runArchmgrList(const std::vector<ListedRun>& runs, const std::string& listDir,
                                       const std::string& launcher) {
    const std::string listFile = listDir + "/requests.list";
    {
        std::ofstream list(listFile, std::ios::binary);
        for (const ListedRun& run : runs)
            list << "ARCHMGR_LOG_DIR=" << shellQuoted(run.logDir) << " " << run.arguments << "\n";
    }
    const ProgramRun whole =
        runArchmgr("--request-list " + shellQuoted(listFile), listDir, Stderr::kApart, launcher);
    std::vector<ProgramRun> results;
    // "request LINE exit STATUS stdout BYTES stderr BYTES", then the bytes of each; the list has a run on
    // every line. Then one line counting the runs, and the list's status is the highest of theirs.
    size_t at = 0;
    int highest = 0;
    while (results.size() < runs.size() && at < whole.output.size()) {
        const size_t end = whole.output.find('\n', at);
        if (end == std::string::npos) break;
        std::istringstream header(whole.output.substr(at, end - at));
        std::string request, exitWord, stdoutWord, stderrWord;
        size_t line = 0, outBytes = 0, errBytes = 0;
        ProgramRun run{-1, {}, {}};
        // A header counts only if it parses fully, its numbers run 1, 2, ... in order, and its
        // byte counts fit within the output; otherwise parsing stops.
        if (!(header >> request >> line >> exitWord >> run.exitCode >> stdoutWord >> outBytes >> stderrWord >>
              errBytes) ||
            request != "request" || line != results.size() + 1 ||
            end + 1 + outBytes + errBytes > whole.output.size())
            break;
        run.output = whole.output.substr(end + 1, outBytes);
        run.errors = whole.output.substr(end + 1 + outBytes, errBytes);
        highest = std::max(highest, run.exitCode);
        results.push_back(std::move(run));
        at = end + 1 + outBytes + errBytes;
    }
    const std::string counted = std::to_string(runs.size()) + (runs.size() == 1 ? " run" : " runs");
    const std::string rest = whole.output.substr(at);
    // What remains must be one newline-ended line that starts with the count, for example "2
    // runs". For runs exiting 0 and 3, the whole run must exit 3.
    if (results.size() != runs.size() || rest.rfind(counted, 0) != 0 || rest.find('\n') != rest.size() - 1 ||
        whole.exitCode != highest) {
        const std::string why = "the request list did not run (exit " + std::to_string(whole.exitCode) +
                                "): " + whole.errors + rest;
        results.assign(runs.size(), ProgramRun{-1, {}, why});
    }
    return results;
}
