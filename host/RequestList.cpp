#include "RequestList.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "EntryPoints.h"
#include "InputFiles.h"
#include "LibraryFile.h"
#include "ProgramFiles.h"
#include "Usage.h"
#include "host/log/PrintedLine.h"
#include "xml/XJMessageBase.h"

namespace {

struct Run {
    int line = 0;                          // of the list file, from 1
    std::vector<std::string> environment;  // NAME=value
    std::vector<std::string> arguments;
};

bool isAssignment(const std::string& word) {
    const size_t equals = word.find('=');
    if (equals == 0 || equals == std::string::npos) return false;
    if (std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    for (size_t i = 0; i < equals; ++i)
        if (!std::isalnum(static_cast<unsigned char>(word[i])) && word[i] != '_') return false;
    return true;
}

// The words of one line; false when a quote is left open or a backslash ends the line.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = inWord = true;
        } else if (c == '\\') {
            if (++i == line.size()) return false;
            word += line[i];
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(word);
    return true;
}

// The lines of a list read whole, one at a time: the runs are made from them as they come, so that the
// list holds no more than its own text and the run being made, however many lines it has.
class ListLines {
  public:
    explicit ListLines(std::string_view text) : m_text(text) {}

    // The next line (its number in `number`, from 1); false past the last one.
    bool next(std::string_view& line, int& number) {
        if (m_at >= m_text.size()) return false;
        const size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        line = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        number = ++m_number;
        return true;
    }

  private:
    std::string_view m_text;
    size_t m_at = 0;
    int m_number = 0;
};

// The run of a line that makes one: false for a blank or '#' line.
bool runOf(const std::vector<std::string>& words, int number, Run& run) {
    if (words.empty() || words[0][0] == '#') return false;
    run = Run{};
    run.line = number;
    size_t first = 0;
    while (first < words.size() && isAssignment(words[first])) run.environment.push_back(words[first++]);
    run.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    return true;
}

// The list's text, each of its lines checked to split into words before any run starts (a line that does
// not refuses the whole list), without keeping what they split into.
bool readList(const char* path, std::string& text) {
    if (const std::string why = readInputFile(path, "a request list", text); !why.empty()) {
        printLine(stderr, "archmgr: cannot read the request list {}: {}", path, why);
        return false;
    }
    ListLines lines(text);
    std::string_view line;
    int number = 0;
    std::vector<std::string> words;
    while (lines.next(line, number)) {
        words.clear();
        if (!splitWords(line, words)) {
            printLine(stderr, "archmgr: {} line {}: a quote is left open", path, number);
            return false;
        }
    }
    return true;
}

// The bytes a run wrote to `file`.
size_t sizeOf(FILE* file) {
    struct stat info {};
    return ::fstat(fileno(file), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

// Copies them to standard output a piece at a time: a run may print far more than the list should hold.
// What a run printed went through the program's escaping writer already (a run is this program), so it is
// copied as it is: escaped again, its escapes would read as other text.
void copyToOutput(FILE* file, size_t size) {
    std::rewind(file);
    char buffer[65536];
    size_t n;
    while (size > 0 && (n = std::fread(buffer, 1, std::min(sizeof buffer, size), file)) > 0) {
        std::fwrite(buffer, 1, n, stdout);
        size -= n;
    }
}

// "3 runs: 2 exited 0, 1 exited 4": the runs made, by exit status.
std::string runCount(const std::map<int, size_t>& byStatus) {
    size_t runs = 0;
    std::string parts;
    for (const auto& [code, count] : byStatus) {
        runs += count;
        parts += (parts.empty() ? ": " : ", ") + std::to_string(count) + " exited " + std::to_string(code);
    }
    return std::to_string(runs) + (runs == 1 ? " run" : " runs") + parts;
}

// In the child: the run's environment and arguments become the process's. They stay for its lifetime.
void becomeRun(const Run& run, const char* program, int& argc, char**& argv) {
    for (const std::string& setting : run.environment) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    words.assign(1, program);
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(words.size());
    argv = pointers.data();
}

}  // namespace

bool runRequestList(int& argc, char**& argv, int& status) {
    if (argc < 2 || std::strcmp(argv[1], "--request-list") != 0) return false;
    if (argc != 3) {
        status = wrongUsage("--request-list takes one FILE and nothing else");
        return true;
    }
    std::string text;
    if (!readList(argv[2], text)) {
        status = 1;
        return true;
    }
    // Loaded here once, the library is the one each run then opens when it names no other: the one beside
    // the program, or the installed one, as a run finds it. A run checks the library before it loads it, so
    // it is loaded here only once the same check has passed; else each run refuses it itself.
    const std::string defaultLibrary = defaultLibraryPath();
    void* library = libraryRefusal(defaultLibrary, kEntryPoints).empty()
                        ? dlopen(defaultLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)
                        : nullptr;
    // The XML parser too is made ready once, here, for every run to inherit. A database is never opened
    // before the fork: a connection must not cross it, and each run names its own.
    XJMessageBase::Initialize();

    status = 0;
    std::map<int, size_t> byStatus;
    ListLines lines(text);
    std::string_view line;
    int number = 0;
    std::vector<std::string> words;
    Run run;
    while (lines.next(line, number)) {
        words.clear();
        splitWords(line, words);
        if (!runOf(words, number, run)) continue;
        std::fflush(stdout);
        std::fflush(stderr);
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        const pid_t child = out && err ? fork() : -1;
        if (child == 0) {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(err), STDERR_FILENO);
            std::fclose(out);
            std::fclose(err);
            becomeRun(run, argv[0], argc, argv);
            return false;
        }
        int wait = 0;
        if (child < 0 || waitpid(child, &wait, 0) != child) {
            printLine(stderr, "archmgr: request {} of the list cannot be run: {}", run.line,
                      std::strerror(errno));
            status = std::max(status, 1);
            if (out) std::fclose(out);
            if (err) std::fclose(err);
            break;
        }
        const int code = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        const size_t outputBytes = sizeOf(out), errorBytes = sizeOf(err);
        printLine(stdout, "request {} exit {} stdout {} stderr {}", run.line, code, outputBytes,
                  errorBytes);
        copyToOutput(out, outputBytes);
        copyToOutput(err, errorBytes);
        std::fclose(out);
        std::fclose(err);
        ++byStatus[code];
        status = std::max(status, code);
    }
    printLine(stdout, "{}", runCount(byStatus));
    if (library) dlclose(library);
    std::fflush(stdout);
    return true;
}
