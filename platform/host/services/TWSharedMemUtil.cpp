/*
 * Wraps System V shared memory. createSharedMemory makes a new owner-only segment and attaches it,
 * and getSharedMemory attaches an existing one only after isPrivateSegment has checked its owner
 * and mode. deleteSharedMemory and releaseSharedMemory both detach; only deleteSharedMemory also
 * removes the segment.
 */
#include "host/services/TWSharedMemUtil.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kOwnerOnly = 0600;

// A segment another user made, or one others may read or write, could leak or forge what it carries.
bool isPrivateSegment(int handle) {
    shmid_ds info{};
    if (shmctl(handle, IPC_STAT, &info) != 0) return false;
    // Owner and creator must both be the effective user, and the mode may grant nothing to group
    // or others; a failed stat counts as not private.
    return info.shm_perm.uid == geteuid() && info.shm_perm.cuid == geteuid() &&
           (info.shm_perm.mode & 077) == 0;
}

void* attach(int handle, int* error) {
    void* ptr = shmat(handle, nullptr, 0);
    if (ptr == reinterpret_cast<void*>(-1)) {
        *error = errno;
        return nullptr;
    }
    return ptr;
}

}  // namespace

void* TWSharedMemUtil::createSharedMemory(int key, int* handle, std::size_t size, int* error) {
    // IPC_EXCL makes an existing key fail with EEXIST, so no segment that already exists is
    // reused.
    const int id = shmget(key, size, IPC_CREAT | IPC_EXCL | kOwnerOnly);
    if (id < 0) {
        *error = errno == EEXIST ? kAlreadyExists : errno;
        return nullptr;
    }
    *handle = id;
    *error = 0;
    // *handle is already set when attaching then fails.
    return attach(id, error);
}

void* TWSharedMemUtil::getSharedMemory(int key, int* handle, int* error) {
    const int id = shmget(key, 0, 0);
    if (id < 0) {
        *error = errno;
        return nullptr;
    }
    if (!isPrivateSegment(id)) {
        *error = EACCES;
        return nullptr;
    }
    *handle = id;
    *error = 0;
    return attach(id, error);
}

int TWSharedMemUtil::deleteSharedMemory(void* ptr, int* error, int handle) {
    *error = 0;
    if (ptr != nullptr && shmdt(ptr) != 0) *error = errno;
    // Removal is tried even when detaching failed; *error keeps the first failure.
    if (shmctl(handle, IPC_RMID, nullptr) != 0 && *error == 0) *error = errno;
    return *error == 0 ? 1 : 0;
}

void TWSharedMemUtil::releaseSharedMemory(void* ptr) {
    if (ptr != nullptr) shmdt(ptr);
}
