/*
 * Escapes a name one byte at a time into a new string, choosing each byte's form by its value;
 * only the two-byte UTF-8 controls look ahead to the next byte.
 */
#include "PrintableName.h"

namespace {

// Appends two lower-case hex digits, high nibble first: 0x07 appends \x07.
void appendHexByte(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
}

}  // namespace

std::string printableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            appendHexByte(out, c);
        } else if (c == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
            // U+0080 to U+009F in UTF-8: CSI (U+009B) among them starts a terminal escape as ESC [ does.
            appendHexByte(out, c);
            // Skips the continuation byte, which is already written; a 0xc2 with no such byte
            // after it falls through and is copied as it is.
            appendHexByte(out, static_cast<unsigned char>(name[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
