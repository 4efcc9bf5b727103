#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class XJMessageBase;

namespace xj {

// Parses xml into target through SAX2, straight into a fresh message of target's class, and moves it
// into target only when the whole text parsed. Behaviour and codes as XJMessageBase::unserialize.
// A text longer than the platform setting "nMaxXmlMessageSize" (section "Base", bytes; 64 MB when
// absent) is refused with kTooLarge before any parsing: parsing takes many times a text's size.
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err);

// Bounds a reader may hold a text to beyond the size limit; 0 leaves a bound out.
struct ParseLimits {
    std::size_t maxListItems = 0;  // items of one list field; one more fails the parse with kTooLarge
};
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err, const ParseLimits& limits);

// Whether every attribute value of xml, as written (references not expanded), has at most maxBytes
// bytes. One pass over the text without copying it, so a reader can refuse a huge value before it parses,
// logs or copies anything: 0, or kTooLarge with *err naming the attribute, its element and its size. A
// text that is not well-formed is left for the parser to refuse.
int checkAttributeValues(const std::string& xml, std::size_t maxBytes, std::string* err);

inline constexpr std::uint64_t kDefaultMaxMessageSize = std::uint64_t{64} << 20;

}  // namespace xj
