/*
 * Trims by moving two indices inward past ASCII white space and keeping what lies between them.
 */
#include "core/util/TrimWhiteSpace.h"

#include <cctype>

namespace {

bool isAsciiSpace(char c) {
    const auto code = static_cast<unsigned char>(c);
    // The byte is checked against 128 before std::isspace, so no locale can call a byte from 128
    // up space.
    return code < 128 && std::isspace(code) != 0;
}

}  // namespace

void trimWhiteSpace(std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isAsciiSpace(text[first])) ++first;
    while (last > first && isAsciiSpace(text[last - 1])) --last;
    // An all-space text ends up empty, since first reaches last.
    text = text.substr(first, last - first);
}
