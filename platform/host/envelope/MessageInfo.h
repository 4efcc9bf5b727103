// The host's request envelope: the reply socket, the requesting user, the console session and the
// request message.
//
// Message layout, host byte order: u64 request handle (locale id in the top 16 bits) at 0; a 32-bit field
// at 8; the record count (or a second 32-bit field) at 12; from 16 the records (u32 id, u32 length, value)
// or further 32-bit fields. The message area always holds 16 + 63536 bytes, zero unless written, so the
// record area that handlers walk is always backed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/envelope/COdSocket.h"

class MessageInfo {
  public:
    static constexpr size_t kRecordAreaOffset = 16;
    static constexpr size_t kRecordAreaSize = 0xF830;
    static constexpr size_t kMessageSize = kRecordAreaOffset + kRecordAreaSize;

    MessageInfo();
    ~MessageInfo();
    MessageInfo(const MessageInfo&) = delete;
    MessageInfo& operator=(const MessageInfo&) = delete;

    COdSocket socket;
    uint32_t userId = 0;
    std::string userName;
    uint32_t browserSessionId = 0;

    unsigned char* message() { return m_message.get(); }
    const unsigned char* message() const { return m_message.get(); }
    unsigned char* recordArea() { return m_message.get() + kRecordAreaOffset; }

    uint64_t requestHandle() const;
    void setRequestHandle(uint64_t handle);
    // A 32-bit field at a byte offset of the message; 0 (and no write) outside the message.
    uint32_t field32(size_t offset) const;
    void setField32(size_t offset, uint32_t value);
    uint32_t recordCount() const { return field32(12); }

    // Appends a record after the counted ones and counts it; false when it does not fit the record area.
    bool appendRecord(uint32_t id, const void* value, uint32_t length);

  private:
    std::unique_ptr<unsigned char[]> m_message;
};
