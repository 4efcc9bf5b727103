#pragma once

#include <cstddef>
#include <string>

class XJMessageBase;

// The parser object that handlers build to read a request:
//
//   XMLDecoder decoder;
//   if (decoder.initialize() != 0) ...                       // parser not ready
//   if (decoder.unSerialize(&request, xml, nullptr) != 0) ...  // text does not parse
//
// A request is held to bounds that other message texts are not: no attribute value (a name, a
// description, a number) longer than kMaxRequestValueBytes as written, and no list with more than
// kMaxRequestListItems items. A request beyond them, or beyond the nesting and attribute bounds of every
// message text (xj::checkMarkup), is refused as a whole (xj::kTooLarge).
class XMLDecoder {
  public:
    static constexpr std::size_t kMaxRequestValueBytes = 64 * 1024;
    static constexpr std::size_t kMaxRequestListItems = 10000;

    // Readies the XML parser (once per process); 0 when ready.
    int initialize();

    // Whether the request's attribute values keep within their bound, and its elements within the nesting
    // and attribute bounds: 0, or xj::kTooLarge with *err saying which value or element. One pass without
    // a copy: run it before the text is logged, copied or parsed, so a huge value, or a text of elements
    // nested millions deep, costs no more than reading it once. unSerialize makes the same check.
    static int checkValues(const std::string& xml, std::string* err = nullptr);

    // Replaces *msg by the message that xml holds; as XJMessageBase::unserialize, within the bounds
    // above. A null msg gives xj::kNoMessage. On failure *msg is unchanged and *err, when given, says why.
    int unSerialize(XJMessageBase* msg, const std::string& xml, std::string* err = nullptr);
};
