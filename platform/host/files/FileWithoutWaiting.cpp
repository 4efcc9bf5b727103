#include "host/files/FileWithoutWaiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openWithoutWaiting(const std::string& path, int flags, mode_t mode, bool regularOnly, std::string& why) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        const int error = errno;
        why = std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat info {};
    const int status = ::fstat(fd, &info);
    const int fdFlags = status == 0 ? ::fcntl(fd, F_GETFL) : -1;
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

bool isNotARegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
