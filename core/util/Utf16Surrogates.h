#pragma once

#include <utility>

// Characters above U+FFFF in UTF-16: a high unit (D800-DBFF) followed by a low unit (DC00-DFFF).
namespace utf16 {

constexpr char32_t kHighSurrogateStart = 0xD800;
constexpr char32_t kHighSurrogateEnd = 0xDBFF;
constexpr char32_t kLowSurrogateStart = 0xDC00;
constexpr char32_t kLowSurrogateEnd = 0xDFFF;
constexpr char32_t kMaxBmp = 0xFFFF;
constexpr char32_t kMaxUnicode = 0x10FFFF;

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= kHighSurrogateStart && unit <= kHighSurrogateEnd;
}
constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= kLowSurrogateStart && unit <= kLowSurrogateEnd;
}
constexpr bool isSurrogate(char32_t unit) { return unit >= kHighSurrogateStart && unit <= kLowSurrogateEnd; }

constexpr char32_t combine(char32_t high, char32_t low) {
    return ((high - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
}

// For a character from U+10000 to U+10FFFF: its high and low units.
constexpr std::pair<char16_t, char16_t> split(char32_t ch) {
    const char32_t offset = ch - 0x10000;
    return {static_cast<char16_t>((offset >> 10) + kHighSurrogateStart),
            static_cast<char16_t>((offset & 0x3FF) + kLowSurrogateStart)};
}

}  // namespace utf16
