/*
 * Turns column descriptions into text and values: schemaOf builds a signature of type letters,
 * columnListOf a comma-separated list of names, newValueFor a new value object chosen by letter,
 * and valuesClauseSize the number of characters to reserve for a printf-style values clause. The
 * functions share no state and can be called in any order.
 */
#include "Db/TWDBFamily.h"

#include <cstdlib>

namespace twdb {
namespace {

bool isText(char letter) { return letter == 's' || letter == 'u'; }

}  // namespace

std::string schemaOf(const archdb::ColumnDesc* cols, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += cols[i].letter;
        // Only the text letters carry a size, and only when it is positive: columns i, s of size
        // 20 and u of size 0 give "i|s20|u|".
        if (isText(cols[i].letter) && cols[i].size > 0) s += std::to_string(cols[i].size);
        s += '|';
    }
    return s;
}

std::string columnListOf(const archdb::ColumnDesc* cols, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += cols[i].name;
    }
    return s;
}

TWDBDataTypeBase* newValueFor(char letter) {
    switch (letter) {
        case 'i':
            return new TWDB_int();
        case 'b':
        case 'x':
            return new TWDB_int64();
        case 'f':
            return new TWDB_float();
        case 't':
            return new TWDB_datetime();
        // Any letter not listed above, the text letters included, gets a string value; the object
        // is not kept here.
        default:
            return new TWDB_string();
    }
}

// 14 per 32-bit integer, 26 per 64-bit integer, a text's length plus 2 per %s, 1 per other character
// (a quote, a comma, the N of a national text): '%s' reserves the text's length plus 4.
size_t valuesClauseSize(const char* format, const std::vector<size_t>& textLengths) {
    size_t size = 0, text = 0;
    for (const char* p = format; *p;) {
        if (p[0] != '%') {
            size += 1;
            ++p;
            continue;
        }
        const char* q = p + 1;
        bool wide = false;
        if (std::strncmp(q, "I64", 3) == 0)
            wide = true, q += 3;
        else if (std::strncmp(q, "ll", 2) == 0)
            wide = true, q += 2;
        else if (*q == 'l')
            ++q;
        // A %s beyond the given lengths counts as an empty text (2).
        if (*q == 's')
            size += (text < textLengths.size() ? textLengths[text++] : 0) + 2;
        else
            size += wide ? 26 : 14;
        // A format that ends right after the % or a length prefix stops at the terminator instead
        // of stepping past it.
        p = *q ? q + 1 : q;
    }
    return size;
}

}  // namespace twdb
