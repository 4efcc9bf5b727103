/*
 * Opens a file by name so that the open itself never waits on a FIFO or a device, then gives the
 * descriptor ordinary blocking reads and writes again. readRegularFile builds a bounded whole-file
 * read on that open, while isNotARegularFile is only a separate stat check.
 */
#include "host/files/FileWithoutWaiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openWithoutWaiting(const std::string& path, int flags, mode_t mode, bool regularOnly, std::string& why) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        // errno is saved before strerror and set again after it, so the caller sees the open's own
        // error.
        const int error = errno;
        why = std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat info {};
    const int status = ::fstat(fd, &info);
    const int fdFlags = status == 0 ? ::fcntl(fd, F_GETFL) : -1;
    // Any failure here closes the descriptor, and errno is taken before the close so that the
    // close cannot replace it.
    if (status != 0 || fdFlags < 0 || ::fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        why = std::strerror(error);
        ::close(fd);
        errno = error;
        return -1;
    }
    if (regularOnly && !S_ISREG(info.st_mode)) {
        why = kNotRegularFile;
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    why.clear();
    return fd;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    text.clear();
    std::string why;
    const int fd = openWithoutWaiting(path, O_RDONLY, 0, true, why);
    if (fd < 0) return false;
    char buffer[65536];
    ssize_t n = 0;
    // The loop ends only at end of file (n == 0) or by a break. An interrupted read is retried,
    // and a failed read or one that would pass maxBytes leaves n nonzero, so the text is discarded
    // below.
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > maxBytes) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (n == 0) return true;
    text.clear();
    return false;
}

bool isNotARegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
