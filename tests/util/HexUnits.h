#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

// "C3 A9" for the bytes or code units of a text, to name table cases readably.
template <class Units>
std::string hexUnits(const Units& units) {
    std::string text;
    for (auto unit : units) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s%X", text.empty() ? "" : " ",
                      static_cast<unsigned>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit)));
        text += hex;
    }
    return text.empty() ? "empty" : text;
}
