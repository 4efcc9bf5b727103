// Typed items of a binary query reply, added to the reply begun on the builder. Numbers go in host byte
// order; an id-and-name item is a 32-bit id followed by the name's bytes without a terminator; texts are
// cut to the value buffer their query builds them in (the terminator's byte included).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class EvReturnData;

class QueryItems {
  public:
    static constexpr unsigned kValueBuffer = 1024;

    explicit QueryItems(EvReturnData& reply, unsigned valueBuffer = kValueBuffer)
        : m_reply(reply), m_valueBuffer(valueBuffer) {}

    void u32(unsigned tag, uint32_t value);
    void u64(unsigned tag, uint64_t value);
    // Consecutive 32-bit values in one item.
    void u32s(unsigned tag, std::initializer_list<uint32_t> values);
    void idName(unsigned tag, uint32_t id, std::string_view name);
    void text(unsigned tag, std::string_view text);
    // A fixed-width field holding the text, zero-filled after it (and cut to leave one zero byte).
    void fixedText(unsigned tag, std::string_view text, unsigned width);
    // The end of a record: a 32-bit value, 0 unless a query says otherwise.
    void recordEnd(uint32_t value = 0) { u32(2052, value); }

  private:
    std::string_view fit(std::string_view text, unsigned room) const;

    EvReturnData& m_reply;
    unsigned m_valueBuffer;
};
