/*
 * Maps reply item tags to layout strings and renders a value by one. replyItemLayout searches the
 * kLayouts table linearly and returns the first entry with the tag. showByLayout reads the
 * layout's blank-separated tokens in order, consuming the value from the front, and writes `out`
 * only when the tokens consume the value exactly. quoted renders each text field.
 */
#include "host/envelope/ReplyLayouts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

struct TagLayout {
    uint32_t tag;
    const char* layout;
};

// clang-format off
const TagLayout kLayouts[] = {
    // an id and its text
    {2009, "i t"}, {2011, "i t"}, {2012, "i t"}, {2013, "i t"}, {2042, "i t"}, {2043, "i t"}, {2044, "i t"},
    {2048, "i t"}, {2049, "i t"}, {2230, "i t"}, {2231, "i t"}, {2250, "i t"}, {2252, "i t"}, {2352, "i t"},
    {2370, "i t"}, {2371, "i t"}, {7703, "i t"}, {8044, "i t"}, {8061, "i t"}, {8074, "i t"}, {8085, "i t"},
    {8130, "i t"}, {8227, "i t"}, {8247, "i t"}, {8262, "i t"}, {8304, "i t"}, {8339, "i t"}, {8340, "i t"},
    {8439, "i t"}, {8454, "i t"}, {9097, "i t"}, {9333, "i t"}, {9334, "i t"}, {9335, "i t"}, {9336, "i t"},
    {9435, "i t"}, {9479, "i t"}, {9521, "i t"}, {9524, "i t"}, {9581, "i t"}, {9608, "i t"}, {9629, "i t"},
    {9662, "i t"}, {9829, "i t"}, {15302, "i t"},
    // job lists: domain, client text, display status, value with an empty name, copy, extra text; and the
    // status of reply 1096
    {2018, "i t"}, {2051, "i t"}, {2782, "i t"}, {8015, "i t"}, {8482, "i t"}, {9674, "i t"}, {9797, "i t"},
    // two ids (or an id and a value) and a text
    {2254, "i2 t"}, {8039, "i2 t"}, {9555, "i2 t"},
    // texts that carry their terminator
    {9490, "t"}, {9622, "t"},
    // fixed records
    {2041, "i21 t"},                 // copy: 21 fields, then the name, its NUL and three zero bytes
    {2290, "i2"}, {9730, "i2"}, {9787, "i2"}, {9827, "i2"}, {9839, "i2"},
    {2422, "I"}, {16111, "I"},
    {9151, "i3"}, {9660, "i3"}, {15303, "i3"},
    {9434, "i4"},
    {4305, "i2"}, {4316, "i2"}, {9154, "i2"}, {9224, "i2"}, {9616, "i3"}, {2755, "i4"},  // job lists
    {9372, "z1021"},                                                                  // SILO job's store
    {8315, "i5"},
    {8433, "i5 z256"}, {8434, "i5 z256"}, {8435, "i5 z256"},  // extended retention rules
    {9255, "i2 z256 z256 i"},                                  // encryption and key provider
    {9481, "i6 I i4"},                                         // seal-store task
};
// clang-format on

std::string quoted(const unsigned char* p, size_t n) {
    // Escapes a quote or backslash with a backslash and writes any other unprintable byte, NUL
    // included, as \x followed by two hex digits.
    std::string s = "\"";
    char buf[8];
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (std::isprint(c)) {
            s += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        }
    }
    return s + "\"";
}

}  // namespace

const char* replyItemLayout(uint32_t tag) {
    for (const TagLayout& l : kLayouts)
        if (l.tag == tag) return l.layout;
    return nullptr;
}

bool showByLayout(const char* layout, const std::vector<unsigned char>& value, std::string& out) {
    std::istringstream tokens(layout);
    std::string token, shown;
    size_t at = 0;
    char buf[32];
    auto field = [&](const std::string& text) { shown += (shown.empty() ? "" : " ") + text; };
    while (tokens >> token) {
        const char kind = token[0];
        // The digits after the letter are the count, and it is 1 when there are none: "i21" gives
        // 21, and "i" alone gives 1.
        const long count = token.size() > 1 ? std::strtol(token.c_str() + 1, nullptr, 10) : 1;
        if (kind == 't') {
            field(quoted(value.data() + at, value.size() - at));
            at = value.size();
        } else if (kind == 'z') {
            // A z field needs all of its N bytes present, even those after the NUL. The shown text
            // stops at the first NUL, or after N bytes.
            if (count <= 0 || at + static_cast<size_t>(count) > value.size()) return false;
            const unsigned char* p = value.data() + at;
            field(quoted(p, static_cast<size_t>(std::find(p, p + count, 0) - p)));
            at += static_cast<size_t>(count);
        } else {
            const size_t width = kind == 'I' ? 8 : 4;
            for (long k = 0; k < count; ++k) {
                if (at + width > value.size()) return false;
                if (width == 4) {
                    int32_t v;
                    std::memcpy(&v, value.data() + at, 4);
                    std::snprintf(buf, sizeof buf, "%d", v);
                } else {
                    int64_t v;
                    std::memcpy(&v, value.data() + at, 8);
                    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
                }
                field(buf);
                at += width;
            }
        }
    }
    // Leftover bytes also fail the layout. "i t" accepts any value of 4 bytes or more (exactly 4
    // shows as 1 ""), while "i2" accepts only exactly 8 bytes; fields 1 and 2 show as "1 2".
    if (at != value.size()) return false;
    out = shown;
    return true;
}
