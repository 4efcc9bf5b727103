// Reads the records of a request message (u32 id, u32 length, value) in order into the caller's value
// buffer. The walk ends at the declared record count, at a value longer than the buffer, or where the
// record area ends; the handler then works with what it has read.
#pragma once

#include <cstdint>

#include "core/ArchMgrExport.h"

class ARCHMGR_EXPORT MessageWalker {
  public:
    MessageWalker() = default;
    ~MessageWalker() {}

    // Zero-fills the value buffer when one is given. Handlers pass the message's record area, 63536,
    // a 4104-byte (configuration) or 1024-byte (job lists) buffer, the record count and false.
    void setBuffer(const void* area, uint64_t areaLength, void* buffer, uint64_t bufferSize,
                   uint64_t recordCount, bool networkOrder);

    // The first record's value (restarting the walk), or null. Id and length go through non-null pointers.
    char* getFirst(uint32_t* id, uint32_t* length);
    // The next record's value, or null when the walk is over. A value shorter than the buffer is
    // NUL-terminated; one exactly as long is not, and the caller uses its length. Without a buffer the
    // pointer is into the area.
    char* getNext(uint32_t* id, uint32_t* length);

  private:
    char* finish();

    const unsigned char* m_area = nullptr;
    uint64_t m_areaLength = 0;
    const unsigned char* m_position = nullptr;
    unsigned char* m_buffer = nullptr;
    uint64_t m_bufferSize = 0;
    uint64_t m_recordCount = 0;
    uint32_t m_recordsRead = 0;
    bool m_networkOrder = false;
};
