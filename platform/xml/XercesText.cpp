#include "xml/XercesText.h"

#include <cstddef>

namespace xj {
namespace {

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one code point at s, advancing s. A lone surrogate, which the parser never delivers,
// becomes U+FFFD.
char32_t nextCodePoint(const XMLCh*& s) {
    char32_t c = *s++;
    if (isHighSurrogate(c) && isLowSurrogate(*s)) return 0x10000 + ((c - 0xD800) << 10) + (*s++ - 0xDC00);
    if (isHighSurrogate(c) || isLowSurrogate(c)) return 0xFFFD;
    return c;
}

std::size_t utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

char* putUtf8(char* p, char32_t c) {
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

}  // namespace

void appendUtf8(std::string& out, const XMLCh* s) {
    // Measure first so that short values stay within the string's own buffer; most values are ASCII
    // and take the plain copy.
    std::size_t units = 0;
    bool ascii = true;
    for (; s[units]; ++units) ascii = ascii && s[units] < 0x80;
    const std::size_t start = out.size();
    if (ascii) {
        out.resize(start + units);
        char* dst = out.data() + start;
        for (std::size_t i = 0; i < units; ++i) dst[i] = static_cast<char>(s[i]);
        return;
    }
    std::size_t length = 0;
    for (const XMLCh* p = s; *p;) length += utf8Length(nextCodePoint(p));
    out.resize(start + length);
    char* dst = out.data() + start;
    while (*s) dst = putUtf8(dst, nextCodePoint(s));
}

std::string toUtf8(const XMLCh* s) {
    std::string out;
    if (s) appendUtf8(out, s);
    return out;
}

}  // namespace xj
