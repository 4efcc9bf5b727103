#include "xml/XmlText.h"

#include <cstddef>

namespace xj {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Decoded {
    std::size_t length;  // bytes taken: the whole character, or the maximal ill-formed part
    char32_t c;
    bool wellFormed;
};

// Decodes the UTF-8 character at text[i] by the table of well-formed byte sequences, which rules out
// overlong forms, surrogates and values above U+10FFFF. An ill-formed part ends before the first byte
// that cannot continue it, so that byte starts afresh.
Decoded decode(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) return {1, lead, true};
    std::size_t trailing = 0;
    char32_t c = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, 0, false};
    }
    for (std::size_t k = 1; k <= trailing; ++k) {
        if (i + k >= text.size() || byte(i + k) < low || byte(i + k) > high) return {k, 0, false};
        c = (c << 6) | (byte(i + k) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, c, true};
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

const char* reference(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '\t':
            return "&#9;";
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        default:
            return nullptr;
    }
}

}  // namespace

void appendAttributeValue(std::string& out, std::string_view text) {
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && !reference(text[i])) {
            ++i;
            continue;
        }
        out.append(text, plainFrom, i - plainFrom);
        if (const char* ref = reference(text[i])) {
            out += ref;
            ++i;
        } else {
            const Decoded d = decode(text, i);
            if (d.wellFormed && isXmlChar(d.c)) {
                out.append(text, i, d.length);
            } else {
                out += kReplacement;
            }
            i += d.length;
        }
        plainFrom = i;
    }
    out.append(text, plainFrom, text.size() - plainFrom);
}

}  // namespace xj
