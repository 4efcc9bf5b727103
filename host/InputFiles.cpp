#include "InputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/files/FileWithoutWaiting.h"

namespace {

struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string readInputFile(const std::string& path, const char* kind, std::string& text) {
    const std::string tooLong =
        "more than " + std::to_string(kMaxInputFileBytes) + " bytes, the bound of " + std::string(kind);
    text.clear();
    // Opened without waiting: a FIFO with no writer would keep the open waiting for one. Read, it ends at
    // once, as an empty file does; a FIFO with a writer is read as it writes.
    std::string why;
    const FileDescriptor file{openWithoutWaiting(path, O_RDONLY, 0, false, why)};
    if (file.fd < 0) return why;
    // The size of a regular file refuses it unread; a device or a FIFO says nothing of what it will give.
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) > kMaxInputFileBytes)
        return tooLong;
    char buffer[65536];
    for (;;) {
        const std::size_t room = kMaxInputFileBytes + 1 - text.size();
        const ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return "";
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxInputFileBytes) {
            text.clear();
            return tooLong;
        }
    }
}
