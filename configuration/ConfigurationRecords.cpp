/*
 * Reads a message's records with MessageWalker and keeps them in RecordValues, where numbers and
 * NUL-ended texts are read back out. A read past the end of a value gives zeros or an empty text
 * rather than failing, and texts are cut on UTF-8 character boundaries.
 */
#include "configuration/ConfigurationRecords.h"

#include <algorithm>
#include <cstring>

#include "core/MessageWalker.h"
#include "host/envelope/MessageInfo.h"

namespace configrecords {

namespace {

constexpr std::uint64_t kRecordAreaLength = 63536;

}  // namespace

std::string cutOnCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Example: with limit 3, take "ab" followed by é (bytes C3 A9) and "c". text[3] is A9, a
    // continuation byte, so end backs off to 2. C3 stops it there, and the result is "ab".
    std::size_t end = limit;
    // Back off over continuation bytes to the lead byte of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void walkRecords(MessageInfo* info, const std::function<void(std::uint32_t, const std::string&)>& onRecord) {
    std::vector<char> buffer(kValueBufferSize, '\0');
    MessageWalker walker;
    walker.setBuffer(info->recordArea(), kRecordAreaLength, buffer.data(), buffer.size(), info->recordCount(),
                     false);
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    // Each value reaches onRecord as a new string of exactly `length` bytes. NUL bytes inside the
    // value survive, and the callback may keep the string after the walk.
    for (char* value = walker.getFirst(&id, &length); value; value = walker.getNext(&id, &length))
        onRecord(id, std::string(value, length));
}

void RecordValues::append(std::uint32_t id, const std::string& value) {
    std::string& text = m_last[id];
    // The strlen cut drops everything from the first NUL. Only this piece is bounded by
    // kTextLimit, so repeated appends can grow the kept text past it.
    text += cutOnCharacter(value.substr(0, std::strlen(value.c_str())), kTextLimit);
}

std::uint32_t RecordValues::u32Of(const std::string& value, std::size_t offset) {
    // Bytes missing at the end stay zero, and the four bytes are read in host order. So a two-byte
    // value 01 02 at offset 0 reads as 0x0201 on a little-endian host.
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (offset < value.size())
        std::memcpy(bytes, value.data() + offset, std::min<std::size_t>(4, value.size() - offset));
    std::uint32_t v = 0;
    std::memcpy(&v, bytes, 4);
    return v;
}

std::uint32_t RecordValues::u32(std::uint32_t id, std::size_t offset) const {
    const auto it = m_last.find(id);
    return it == m_last.end() ? 0 : u32Of(it->second, offset);
}

void RecordValues::setU32(std::uint32_t id, std::size_t offset, std::uint32_t v) {
    std::string& value = m_last[id];
    // Writing to a record that has no value creates it, so has(id) is true afterward.
    if (value.size() < offset + 4) value.resize(offset + 4, '\0');
    std::memcpy(value.data() + offset, &v, 4);
}

std::uint64_t RecordValues::u64(std::uint32_t id, std::size_t offset) const {
    return static_cast<std::uint64_t>(u32(id, offset)) |
           (static_cast<std::uint64_t>(u32(id, offset + 4)) << 32);
}

std::string RecordValues::text(std::uint32_t id, std::size_t offset, std::size_t limit) const {
    const auto it = m_last.find(id);
    if (it == m_last.end() || offset >= it->second.size()) return std::string();
    const std::string& value = it->second;
    const std::size_t end = value.find('\0', offset);
    return cutOnCharacter(value.substr(offset, (end == std::string::npos ? value.size() : end) - offset),
                          limit);
}

const std::vector<std::string>& RecordValues::list(std::uint32_t id) const {
    static const std::vector<std::string> kNone;
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? kNone : it->second;
}

}  // namespace configrecords
