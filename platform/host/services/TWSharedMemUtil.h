#pragma once

#include <cstddef>

// System V shared memory segments by key. Segments are created readable and writable by their owner
// only, and only such segments of the calling user are attached.
class TWSharedMemUtil {
  public:
    // Error code of createSharedMemory when a segment with the key exists already.
    static constexpr int kAlreadyExists = 183;

    // The attached segment, or null with *error set (kAlreadyExists or the system's error number).
    static void* createSharedMemory(int key, int* handle, std::size_t size, int* error);
    static void* getSharedMemory(int key, int* handle, int* error);

    // Detaches and removes the segment: 1 on success, 0 with *error set.
    static int deleteSharedMemory(void* ptr, int* error, int handle);

    // Detaches only; the segment stays for its next reader.
    static void releaseSharedMemory(void* ptr);
};
