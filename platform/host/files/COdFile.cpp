/*
 * Thin wrappers over POSIX and std::filesystem calls that report failures as COdError values
 * carrying a negated errno and a message naming the path or operation. COdFile owns one
 * descriptor, opened by Open and written by Write, then released by Close or the destructor.
 */
#include "host/files/COdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/FileWithoutWaiting.h"

namespace {

// An error code of 0 becomes EIO, so a failure never carries a zero code.
COdError failure(const std::string& what, int error) {
    return COdError(-(error ? error : EIO), what + ": " + std::strerror(error ? error : EIO));
}

}  // namespace

int COdPath::Exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 ? 1 : 0;
}

COdError COdDirectory::Create(const std::string& path, bool parents) {
    std::error_code ec;
    if (parents)
        std::filesystem::create_directories(path, ec);
    else
        std::filesystem::create_directory(path, ec);
    if (ec) return COdError(-(ec.value() ? ec.value() : EIO), path + ": " + ec.message());
    return COdError();
}

COdFile::~COdFile() {
    if (m_fd >= 0) ::close(m_fd);
}

COdError COdFile::Open(const std::string& path, int flags, int permissions) {
    // Only one descriptor per object: a second Open fails with -EBUSY and leaves the open file as
    // it is.
    if (m_fd >= 0) return COdError(-EBUSY, path + ": a file is already open");
    // A file of the platform is a regular file: opening a FIFO would wait for its peer, a device run its
    // driver.
    std::string why;
    const int fd = openWithoutWaiting(path, flags, static_cast<mode_t>(permissions), true, why);
    if (fd < 0) return COdError(-errno, path + ": " + why);
    m_fd = fd;
    return COdError();
}

COdError COdFile::Write(const void* data, std::size_t length, std::size_t* written) {
    if (written) *written = 0;
    if (m_fd < 0) return COdError(-EBADF, "no file is open");
    const char* next = static_cast<const char*>(data);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at the first unwritten byte.
    // EINTR is retried, and on any other error `written` reports the bytes already done.
    while (done < length) {
        const ssize_t n = ::write(m_fd, next + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            return failure("write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    return COdError();
}

COdError COdFile::Close() {
    if (m_fd < 0) return COdError();
    const int rc = ::close(m_fd);
    // The descriptor is dropped even when close fails, so the destructor never closes it a second
    // time.
    m_fd = -1;
    if (rc != 0) return failure("close", errno);
    return COdError();
}

COdError COdFile::Delete(const std::string& path, bool /*flag*/) {
    if (::unlink(path.c_str()) != 0) return failure(path, errno);
    return COdError();
}
