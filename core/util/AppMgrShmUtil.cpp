/*
 * Moves one request id from a setter to a later reader on the same thread through a shared memory
 * segment whose key ftok derives from a per-thread key file. setAPIRequest creates the key file if
 * needed, checks that it is a private regular file, derives the key, creates or reopens the
 * segment and writes the id. getAPIRequest derives the same key, reads the id and deletes the
 * segment, so a second read finds nothing. Each call first detaches any segment the object still
 * holds, and the destructor detaches too, so one object can serve several calls.
 */
#include "core/util/AppMgrShmUtil.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/util/UtilLog.h"
#include "host/settings/TWPlatformInfo.h"
#include "host/services/TWSharedMemUtil.h"
#include "host/services/TwThread.h"

namespace {

constexpr char kSegmentName[] = "APPMGR_CLOUD_COMM_SHARED_MEMORY";
constexpr int kProjectId = 0xFEFA;
constexpr std::size_t kSegmentSize = sizeof(uint32_t);
constexpr int kKeyFileAttempts = 10;

// The setting is tried first, then the environment variable, then /tmp; an empty value at either
// step falls through to the next. A nonzero return from getString is taken as found.
std::string keyDirectory() {
    std::string directory;
    if (TWPlatformInfo().getString("Base", "dASTRELTEMPDIR", directory) != 0 && !directory.empty()) {
        return directory;
    }
    const char* runDir = std::getenv("ARCHMGR_RUN_DIR");
    if (runDir != nullptr && *runDir != '\0') return runDir;
    return "/tmp";
}

enum class KeyOutcome { Made, NotPrivate, KeyFailed };

// A key file another user made or may write lets that user forge or read the id, so only a regular
// file of ours that nobody else can write gives a key. Non-blocking, so that a FIFO cannot hang us.
KeyOutcome makePrivateKey(const std::string& path, key_t& key, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return KeyOutcome::NotPrivate;
    }
    struct stat info {};
    const bool isPrivate = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (!isPrivate) {
        close(fd);
        error = EPERM;
        return KeyOutcome::NotPrivate;
    }
    // ftok combines the file's identity with the project id, so both sides must reach the same
    // path. errno is saved before close can change it.
    key = ftok(path.c_str(), kProjectId);
    error = errno;
    close(fd);
    return key == -1 ? KeyOutcome::KeyFailed : KeyOutcome::Made;
}

void storeId(void* segment, uint64_t requestId) {
    // Only the low 32 bits survive, so 0x100000005 is stored as 5. The segment is zeroed first so
    // that every byte of it is set.
    const auto id = static_cast<uint32_t>(requestId);
    std::memset(segment, 0, kSegmentSize);
    std::memcpy(segment, &id, sizeof id);
}

}  // namespace

AppMgrShmUtil::~AppMgrShmUtil() { detach(); }

void AppMgrShmUtil::detach() {
    TWSharedMemUtil::releaseSharedMemory(m_shmPtr);
    m_shmPtr = nullptr;
}

std::string AppMgrShmUtil::keyFilePath() {
    char name[128];
    // For example, pid 4120 on thread 7 gives APPMGR_CLOUD_COMM_SHARED_MEMORY_4120_7. The pid and
    // the thread are what keep two threads from meeting on one id.
    std::snprintf(name, sizeof name, "%s_%d_%u", kSegmentName, static_cast<int>(getpid()),
                  TwThread::getCurrentThreadID());
    return keyDirectory() + "/" + name;
}

bool AppMgrShmUtil::setAPIRequest(uint64_t requestId) {
    static constexpr char kTag[] = "AppMgrShmUtil::setAPIRequest";
    const std::string path = keyFilePath();

    int fd = -1;
    int error = 0;
    int attemptsLeft = kKeyFileAttempts;
    // O_EXCL makes creation fail with EEXIST when the file is already there, which is accepted and
    // left to makePrivateKey to vet. Other errors are retried up to ten times before giving up.
    while (attemptsLeft > 0) {
        --attemptsLeft;
        fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            close(fd);
            break;
        }
        error = errno;
        if (error == EEXIST) break;
    }
    if (fd < 0 && error != EEXIST) {
        utilLog(UtilLogError, kTag, "Shared memory key creation failed. %d, %d, %d", fd, error, attemptsLeft);
        return false;
    }

    key_t key = -1;
    switch (makePrivateKey(path, key, error)) {
        case KeyOutcome::NotPrivate:
            utilLog(UtilLogError, kTag, "Shared memory key file is not private to this user. %s, %d",
                    path.c_str(), error);
            return false;
        case KeyOutcome::KeyFailed:
            utilLog(UtilLogError, kTag, "Failed to generate ftok key. %s, %d", path.c_str(), error);
            return false;
        case KeyOutcome::Made:
            break;
    }
    m_shmKey = key;

    // A segment still attached from an earlier call is released before the pointer is replaced.
    detach();
    m_shmPtr = TWSharedMemUtil::createSharedMemory(m_shmKey, &m_shmHandle, kSegmentSize, &error);
    if (m_shmPtr == nullptr && error == TWSharedMemUtil::kAlreadyExists) {
        // An id not read yet: it is replaced.
        m_shmPtr = TWSharedMemUtil::getSharedMemory(m_shmKey, &m_shmHandle, &error);
        if (m_shmPtr == nullptr) {
            utilLog(UtilLogError, kTag, "Failed to open existing shared memory [%s][%u]. Error Code = %d",
                    path.c_str(), static_cast<unsigned>(m_shmKey), error);
            return false;
        }
    }
    // Reached with a null pointer when creation failed for a reason other than an existing
    // segment.
    if (m_shmPtr == nullptr) {
        utilLog(UtilLogError, kTag, "Failed to connect to shared memory, %d", error);
        return false;
    }
    storeId(m_shmPtr, requestId);
    return true;
}

uint32_t AppMgrShmUtil::getAPIRequest() {
    static constexpr char kTag[] = "AppMgrShmUtil::getAPIRequest";
    const std::string path = keyFilePath();

    key_t key = -1;
    int error = 0;
    detach();
    // A missing or non-private key file opens no segment, and the read then reports 0, the same as
    // no id.
    if (makePrivateKey(path, key, error) == KeyOutcome::Made) {
        m_shmKey = key;
        m_shmPtr = TWSharedMemUtil::getSharedMemory(m_shmKey, &m_shmHandle, &error);
    }
    if (m_shmPtr == nullptr) {
        utilLog(UtilLogError, kTag,
                "Failed to open shared memory [%s][%u] to read the AppMgr request id. Error Code = %d",
                path.c_str(), static_cast<unsigned>(key), error);
        return 0;
    }

    uint32_t requestId = 0;
    std::memcpy(&requestId, m_shmPtr, sizeof requestId);
    int deleteError = 0;
    // Deleting after the read is what makes each id readable once. A failed delete is logged, and
    // the id that was read is still returned.
    const int deleted = TWSharedMemUtil::deleteSharedMemory(m_shmPtr, &deleteError, m_shmHandle);
    if (deleted != 1) {
        utilLog(UtilLogError, kTag, "deleteSharedMemory failed, handle=%d, Ptr=%p returnCode = %d",
                m_shmHandle, m_shmPtr, deleted);
    }
    // Cleared even when the delete failed, so the destructor's detach is handed a null pointer
    // rather than the deleted segment.
    m_shmPtr = nullptr;
    m_shmHandle = 0;
    return requestId;
}

uint32_t AppMgrShmWrapper::readAPIRequest() {
    // A temporary object does the read, so its destructor detaches before the id is stored.
    m_requestId = AppMgrShmUtil().getAPIRequest();
    return m_requestId;
}
