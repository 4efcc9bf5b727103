// Items of the console's binary query replies, added to a reply that the handler has begun. All values
// travel in host byte order; texts travel without their terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class EvReturnData;

namespace queryreply {

// Closes one record of a reply: item 2052 carrying a 32-bit 0.
constexpr unsigned int kRecordEnd = 2052;
// Long texts travel in consecutive items of at most this many bytes.
constexpr size_t kLongTextPiece = 4103;

// A 32-bit integer item: the low 32 bits of the value.
void addInt(EvReturnData& reply, unsigned int tag, long long value);
// An 8-byte item holding a 32-bit value in its first four bytes and zeros in the other four.
void addIntIn8(EvReturnData& reply, unsigned int tag, long long value);
// A 32-bit id followed by the text's bytes (length 4 plus the text length).
void addIdText(EvReturnData& reply, unsigned int tag, long long id, std::string_view text);
// The text in pieces of at most 4103 bytes; an empty text still sends one empty item.
void addLongText(EvReturnData& reply, unsigned int tag, std::string_view text);
void addRecordEnd(EvReturnData& reply);

// Sizes a reply of `entries` entries once, when the first is written: room for the others at the first
// one's size and a quarter more (texts differ in length), at most kMostReserved bytes. A list that
// outgrows it still grows.
class ListSizer {
  public:
    static constexpr size_t kMostReserved = size_t{256} << 20;
    ListSizer(EvReturnData& reply, size_t entries);
    // After each entry.
    void entryWritten();

  private:
    EvReturnData& m_reply;
    size_t m_entries;
    size_t m_start;
    bool m_sized = false;
};

// A fixed-width record, zero-filled, whose fields are written at their offsets; nothing of a field
// travels beyond its width.
class FixedRecord {
  public:
    explicit FixedRecord(size_t size) : m_bytes(size, 0) {}

    FixedRecord& put32(size_t offset, long long value);
    FixedRecord& put64(size_t offset, long long value);
    // At most width - 1 bytes of the text, so a terminator always follows within the width.
    FixedRecord& putText(size_t offset, size_t width, std::string_view text);
    // Bytes appended after the fixed part (a name without terminator, say).
    FixedRecord& append(std::string_view bytes);

    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    void addTo(EvReturnData& reply, unsigned int tag) const;

  private:
    std::vector<unsigned char> m_bytes;
};

}  // namespace queryreply
