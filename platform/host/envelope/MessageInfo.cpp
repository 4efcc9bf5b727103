/*
 * Keeps a message as one zeroed block of kMessageSize bytes. The request handle sits at its start,
 * 32-bit fields are read and written by offset, and a record area holds id, length and value
 * entries whose count is the field at offset 12.
 */
#include "host/envelope/MessageInfo.h"

#include <cstring>

// The trailing () zeroes the block, so the handle and the record count start at 0.
MessageInfo::MessageInfo() : m_message(new unsigned char[kMessageSize]()) {}

MessageInfo::~MessageInfo() = default;

uint64_t MessageInfo::requestHandle() const {
    uint64_t h;
    std::memcpy(&h, m_message.get(), sizeof h);
    return h;
}

void MessageInfo::setRequestHandle(uint64_t handle) { std::memcpy(m_message.get(), &handle, sizeof handle); }

uint32_t MessageInfo::field32(size_t offset) const {
    uint32_t v = 0;
    // An offset too large to fit four bytes reads as 0, and setField32 ignores such a write.
    if (offset <= kMessageSize - sizeof v) std::memcpy(&v, m_message.get() + offset, sizeof v);
    return v;
}

void MessageInfo::setField32(size_t offset, uint32_t value) {
    if (offset <= kMessageSize - sizeof value) std::memcpy(m_message.get() + offset, &value, sizeof value);
}

bool MessageInfo::appendRecord(uint32_t id, const void* value, uint32_t length) {
    if (!value && length) return false;
    size_t pos = 0;
    const uint32_t count = recordCount();
    for (uint32_t i = 0; i < count; ++i) {
        // The loop walks the stored records to find the end, each an 8-byte head (id, then length)
        // plus its value. It fails if a stored length runs past the area.
        if (kRecordAreaSize - pos < 8) return false;
        uint32_t len;
        std::memcpy(&len, recordArea() + pos + 4, sizeof len);
        if (kRecordAreaSize - pos - 8 < len) return false;
        pos += 8 + len;
    }
    // Room for the 8-byte head is checked before the length is compared with what remains, so the
    // subtraction cannot wrap.
    if (kRecordAreaSize - pos < 8 || kRecordAreaSize - pos - 8 < length) return false;
    std::memcpy(recordArea() + pos, &id, sizeof id);
    std::memcpy(recordArea() + pos + 4, &length, sizeof length);
    if (length) std::memcpy(recordArea() + pos + 8, value, length);
    // The count is raised only after the record is fully in place.
    setField32(12, count + 1);
    return true;
}
