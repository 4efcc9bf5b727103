/*
 * Writes each record as one tab-separated line to a file in the log folder and passes the same
 * record to every attached capture. write builds the record and its line outside the lock. Under
 * one process-wide mutex it then reopens the file if its path, device or inode changed, appends
 * the whole line and notifies the captures. As a result, lines and capture calls from concurrent
 * threads keep one order. The open descriptor, the capture list and the last failing path live in
 * a single function-local static shared by write, attach and detach.
 */
#include "host/log/PelgrithLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "host/files/FileWithoutWaiting.h"
#include "host/log/EvLogCapture.h"
#include "host/log/PrintedLine.h"
#include "host/settings/SettingNumber.h"

namespace {

constexpr mode_t kFileMode = 0640;
constexpr auto kFolderPerms = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                              std::filesystem::perms::group_exec;

// One open file, kept while its path and inode stay the same, so a removed or replaced file is reopened.
struct OpenLog {
    std::string path;
    int fd = -1;
    // The device and inode of the file as opened; openLog compares them with a fresh stat of the
    // path on each write.
    dev_t device = 0;
    ino_t inode = 0;
};

struct LogState {
    std::mutex mutex;
    OpenLog file;
    std::vector<EvLogCapture*> captures;
    // The path whose failure was last reported. A successful write clears it, so a later failure
    // on that path is reported again.
    std::string lastFailedPath;
};

LogState& state() {
    static LogState s;
    return s;
}

// Rejects names that would point outside the log folder, such as "a/b", "." and "..".
bool safeFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// Other bytes below 0x20, and DEL, become \xNN, so ESC becomes \x1b. The tag has its TAB escaped
// so it cannot add a field. The text keeps raw TABs because it is the last field.
void escapeInto(std::string& out, std::string_view in, bool escapeTab) {
    static const char hex[] = "0123456789abcdef";
    for (unsigned char c : in) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += escapeTab ? "\\t" : "\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// The text as a record keeps it: at most kMaxText bytes, not ending inside a UTF-8 sequence, then the mark.
std::string boundedText(std::string_view text) {
    if (text.size() <= PelgrithLog::kMaxText) return std::string(text);
    std::size_t kept = PelgrithLog::kMaxText;
    while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xc0) == 0x80) --kept;
    std::string out(text.substr(0, kept));
    out += " [cut: " + std::to_string(text.size() - kept) + " more bytes]";
    return out;
}

std::string levelField(EvLogSeverity severity, int level) {
    switch (severity) {
        case EvLogSeverity::Error:
            return "ERROR";
        case EvLogSeverity::Debug:
            return "DEBUG";
        case EvLogSeverity::Level:
            // A numbered level, as in "LVL3".
            return "LVL" + std::to_string(level);
        case EvLogSeverity::InfoEvent:
            return "INFO";
        case EvLogSeverity::MajorEvent:
            return "MAJOR";
    }
    // Reached for any severity value the switch does not name.
    return "DEBUG";
}

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second, 0 to 999.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

long threadId() {
    // The thread id is fetched once per thread and cached for later records.
    thread_local const long id = static_cast<long>(gettid());
    return id;
}

void closeLog(OpenLog& file) {
    if (file.fd >= 0) ::close(file.fd);
    file = OpenLog{};
}

bool openLog(OpenLog& file, const std::filesystem::path& path) {
    const std::string text = path.string();
    struct stat onDisk {};
    // The open descriptor is reused only while the path is unchanged and stat still finds the same
    // device and inode. A rotated or deleted file fails this test and is reopened.
    if (file.fd >= 0 && file.path == text && ::stat(text.c_str(), &onDisk) == 0 &&
        onDisk.st_dev == file.device && onDisk.st_ino == file.inode) {
        return true;
    }
    closeLog(file);
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        // Only the deepest folder gets kFolderPerms, and only when this call created it. Errors
        // land in ec, and the open below then fails.
        if (std::filesystem::create_directories(folder, ec))
            std::filesystem::permissions(folder, kFolderPerms, ec);
    }
    // A FIFO of the log's name would keep the open waiting for a reader, and a device or a folder is no log.
    std::string why;
    const int fd = openWithoutWaiting(text, O_WRONLY | O_APPEND | O_CREAT, kFileMode, true, why);
    if (fd < 0) return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        ::close(fd);
        return false;
    }
    // Stores the identity of the file actually opened, taken from fstat, for the next write's
    // comparison.
    file = OpenLog{text, fd, opened.st_dev, opened.st_ino};
    return true;
}

// write may accept fewer bytes than asked, so this loops until all are written. It retries on
// EINTR; any other error returns false, possibly after part of the line went out.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::filesystem::path PelgrithLog::folder() {
    // Read on every call, so a change to the variable takes effect on the next line.
    const char* configured = std::getenv("ARCHMGR_LOG_DIR");
    return configured != nullptr && *configured != '\0' ? std::filesystem::path(configured)
                                                        : std::filesystem::path(".");
}

int PelgrithLog::configuredLevel() {
    const int level = readLevel(std::getenv("ARCHMGR_LOG_LEVEL"));
    // readLevel gives -1 for an unusable value, which falls back to kMaxLevel.
    return level >= 0 ? level : kMaxLevel;
}

int PelgrithLog::readLevel(const char* text) { return static_cast<int>(settingNumber(text, kMaxLevel)); }

void PelgrithLog::write(EvLogSeverity severity, int level, unsigned long eventId, const char* tag,
                        std::string_view text, const char* fileName) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);

    EvLogRecord record;
    record.severity = severity;
    record.level = severity == EvLogSeverity::Level ? level : 0;
    record.eventId = eventId;
    record.tag = tag != nullptr ? tag : "";
    // The text is bounded before escaping, so the kMaxText cut counts raw bytes, not escaped ones.
    record.text = boundedText(text);

    std::string line = timestamp();
    line += '\t';
    line += std::to_string(::getpid());
    line += '\t';
    line += std::to_string(threadId());
    line += '\t';
    line += levelField(severity, level);
    line += '\t';
    escapeInto(line, record.tag, true);
    line += '\t';
    escapeInto(line, record.text, false);
    // Captures receive the line without its line feed.
    record.line = line;
    line += '\n';

    const char* name = fileName != nullptr && safeFileName(fileName) ? fileName : kServiceLogName;
    const std::filesystem::path path = folder() / name;

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The first failure for a path is printed and the file closed, so the next write opens afresh;
    // later failures on that same path print nothing.
    if (openLog(s.file, path) && writeAll(s.file.fd, line)) {
        s.lastFailedPath.clear();
    } else if (s.lastFailedPath != path.string()) {
        // Said once per path, so a missing folder does not flood the console.
        s.lastFailedPath = path.string();
        printLine(stderr, "archplatform: cannot write the log file {}", s.lastFailedPath);
        closeLog(s.file);
    }
    // Captures get every record, even when the file write failed. They are called under the mutex,
    // so they see records in file order, and detach returns only once no write is handing them
    // records.
    for (EvLogCapture* capture : s.captures) capture->append(record);
}

void PelgrithLog::attach(EvLogCapture* capture) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(capture);
}

void PelgrithLog::detach(EvLogCapture* capture) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Removes every entry for that pointer.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), capture), s.captures.end());
}
