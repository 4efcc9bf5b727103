#pragma once

#include <string>
#include <xercesc/util/XercesDefs.hpp>

// Conversions between the parser's UTF-16 strings and the UTF-8 texts of messages. Written here rather
// than through the parser's transcoder, which follows the process locale.
namespace xj {

// Appends s (null-terminated UTF-16) to out as UTF-8.
void appendUtf8(std::string& out, const XMLCh* s);

std::string toUtf8(const XMLCh* s);

// Whether s equals the ASCII name exactly.
inline bool equalsAscii(const XMLCh* s, const char* name) {
    for (; *name; ++s, ++name) {
        if (*s != static_cast<XMLCh>(static_cast<unsigned char>(*name))) return false;
    }
    return *s == 0;
}

}  // namespace xj
