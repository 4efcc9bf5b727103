// The records of a configuration request (the policy session's data messages) as their frames keep them:
// the walk over the message, each record's last value, the lists of repeatable records, and bounded
// reads of numbers and texts out of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MessageInfo;

namespace configrecords {

// The value buffer of the walk; a value as long as it reaches the handler without a terminating NUL.
inline constexpr std::size_t kValueBufferSize = 4104;
// A text kept from a value: at most one byte less than the value buffer.
inline constexpr std::size_t kTextLimit = kValueBufferSize - 1;

// At most `limit` bytes of `text`, cut before a UTF-8 character that would not fit whole.
std::string cutOnCharacter(const std::string& text, std::size_t limit);

// Walks the records of the message in order (the record area of 63536 bytes, a value buffer of 4104
// bytes, the message's record count), calling `onRecord` with each id and value.
void walkRecords(MessageInfo* info,
                 const std::function<void(std::uint32_t id, const std::string& value)>& onRecord);

class RecordValues {
  public:
    // The record's value replaces the one before.
    void keep(std::uint32_t id, const std::string& value) { m_last[id] = value; }
    // The value joins the record's list.
    void add(std::uint32_t id, const std::string& value) { m_lists[id].push_back(value); }
    // A text value (up to its NUL, cut to kTextLimit) is appended to the one before: the text grows.
    void append(std::uint32_t id, const std::string& value);

    bool has(std::uint32_t id) const { return m_last.count(id) != 0; }
    // 32 bits at a byte offset of the record's value; bytes past its end read as 0.
    std::uint32_t u32(std::uint32_t id, std::size_t offset = 0) const;
    std::int32_t i32(std::uint32_t id, std::size_t offset = 0) const {
        return static_cast<std::int32_t>(u32(id, offset));
    }
    std::uint64_t u64(std::uint32_t id, std::size_t offset = 0) const;
    // Writes 32 bits at a byte offset of the record's value, as u32 reads them; a value too short grows
    // with zero bytes.
    void setU32(std::uint32_t id, std::size_t offset, std::uint32_t v);
    // The text from a byte offset of the value, up to its NUL or its end, cut to `limit` bytes on a
    // character boundary.
    std::string text(std::uint32_t id, std::size_t offset = 0, std::size_t limit = kTextLimit) const;
    const std::vector<std::string>& list(std::uint32_t id) const;

    // 32 bits at a byte offset of any value, as u32 reads them.
    static std::uint32_t u32Of(const std::string& value, std::size_t offset);

  private:
    std::map<std::uint32_t, std::string> m_last;
    std::map<std::uint32_t, std::vector<std::string>> m_lists;
};

}  // namespace configrecords
