#pragma once

#include <cstdint>
#include <string>

// Hands one application-manager request id from a setter to a reader through a 4-byte shared memory
// segment. The segment's key comes from a key file named after the process and the thread, so setter
// and reader meet only on the same thread of the same process; a read removes the segment.
//
// The key file lives in the platform's temporary directory (setting "dASTRELTEMPDIR" of section
// "Base"), else in $ARCHMGR_RUN_DIR, else in /tmp. It is created private to the user (0600, never
// through a symbolic link), and one that is not private is refused.
class AppMgrShmUtil {
  public:
    AppMgrShmUtil() = default;
    AppMgrShmUtil(const AppMgrShmUtil&) = delete;
    AppMgrShmUtil& operator=(const AppMgrShmUtil&) = delete;
    ~AppMgrShmUtil();

    // Stores the id's low 32 bits, over an id not yet read.
    bool setAPIRequest(uint64_t requestId);

    // The id set on this thread, once; 0 when there is none.
    uint32_t getAPIRequest();

    // Where setter and reader of the calling thread meet.
    static std::string keyFilePath();

  private:
    void detach();

    void* m_shmPtr = nullptr;
    int32_t m_shmHandle = 0;
    int32_t m_shmKey = 0;
};

// Keeps the id a reader took from the exchange.
class AppMgrShmWrapper {
  public:
    uint32_t readAPIRequest();
    uint32_t getRequestId() const { return m_requestId; }

  private:
    uint32_t m_requestId = 0;
};
