/*
 * Each item writer hands its bytes to the reply in a single add call. Texts are first cut by fit
 * so that they, with a terminator, stay within the configured value buffer.
 */
#include "queries/QueryItems.h"

#include <cstring>
#include <vector>

#include "host/envelope/EvReturnData.h"

// With room 5 and a text whose bytes 4 and 5 form one two-byte UTF-8 character, text[5] is a tail
// byte. Size then drops to 4, and the whole character is left out.
std::string_view QueryItems::fit(std::string_view text, unsigned room) const {
    if (text.size() <= room) return text;
    // Cut at a character boundary: never leave the lead byte of a UTF-8 sequence without its tail.
    size_t size = room;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

void QueryItems::u32(unsigned tag, uint32_t value) { m_reply.add(tag, &value, sizeof value); }

void QueryItems::u64(unsigned tag, uint64_t value) { m_reply.add(tag, &value, sizeof value); }

void QueryItems::u32s(unsigned tag, std::initializer_list<uint32_t> values) {
    // The list is copied into a vector for contiguous data; {1, 2, 3} becomes one 12-byte item.
    std::vector<uint32_t> v(values);
    m_reply.add(tag, v.data(), static_cast<unsigned>(v.size() * sizeof(uint32_t)));
}

void QueryItems::idName(unsigned tag, uint32_t id, std::string_view name) {
    // The id's four bytes and a terminator byte come out of the buffer; with the default 1024, at
    // most 1019 name bytes are kept.
    const std::string_view kept = fit(name, m_valueBuffer - sizeof id - 1);
    std::vector<unsigned char> value(sizeof id + kept.size());
    std::memcpy(value.data(), &id, sizeof id);
    std::memcpy(value.data() + sizeof id, kept.data(), kept.size());
    m_reply.add(tag, value.data(), static_cast<unsigned>(value.size()));
}

void QueryItems::text(unsigned tag, std::string_view text) {
    // At most 1023 bytes with the default buffer.
    const std::string_view kept = fit(text, m_valueBuffer - 1);
    m_reply.add(tag, kept.data(), static_cast<unsigned>(kept.size()));
}

void QueryItems::fixedText(unsigned tag, std::string_view text, unsigned width) {
    std::vector<unsigned char> value(width, 0);
    // The width - 1 limit keeps at least one trailing zero: width 32 carries up to 31 text bytes.
    const std::string_view kept = fit(text, width - 1);
    std::memcpy(value.data(), kept.data(), kept.size());
    m_reply.add(tag, value.data(), width);
}
