#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class XJMessageBase;

namespace xj {

// Parses xml into target through SAX2, straight into a fresh message of target's class, and moves it
// into target only when the whole text parsed. Behaviour and codes as XJMessageBase::unserialize.
// A text longer than the platform setting "nMaxXmlMessageSize" (section "Base", bytes; 64 MB when
// absent), or whose markup passes the bounds of checkMarkup, is refused with kTooLarge before any parsing:
// parsing takes many times a text's size, and the parser holds an entry per open element and an element's
// whole attribute list before it hands the element on.
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err);

// Bounds a reader may hold a text to beyond the size limit and the markup's bounds; 0 leaves a bound out.
struct ParseLimits {
    std::size_t maxListItems = 0;   // items of one list field; one more fails the parse with kTooLarge
    std::size_t maxValueBytes = 0;  // bytes of an attribute value as written, checked before the parse
};
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err, const ParseLimits& limits);

// The deepest nesting and the most attributes on one element that a text may have. Message classes nest
// seven deep at most and carry at most 40 attributes on an element: these are far above any message, and
// far below what makes the parser take many times a text's size.
inline constexpr std::size_t kMaxNestingDepth = 256;
inline constexpr std::size_t kMaxAttributesPerElement = 1024;

// Whether the markup of xml keeps within its bounds: elements nested at most kMaxNestingDepth deep, at
// most kMaxAttributesPerElement attributes on an element, and, unless maxValueBytes is 0, every attribute
// value, as written (references not expanded), of at most maxValueBytes bytes. One pass over the text
// without copying it, so a reader can refuse such a text before it parses, logs or copies anything: 0, or
// kTooLarge with *err naming the element (and the attribute) past its bound. A text that is not
// well-formed is left for the parser to refuse.
int checkMarkup(const std::string& xml, std::size_t maxValueBytes, std::string* err);

inline constexpr std::uint64_t kDefaultMaxMessageSize = std::uint64_t{64} << 20;

}  // namespace xj
