/*
 * Encodes by copying the text and replacing the two special characters with two-character
 * sequences, and decodes by reversing that after dropping one leading marker. With hidden ',' and
 * escape '%', "a,b%" encodes to "a%1b%2" and decodes back.
 */
#include "core/util/CharacterEscape.h"

namespace {

constexpr char kMarker = '`';

}  // namespace

void transform_string_encode(std::string& text, char hidden, char escape) {
    if (text.empty()) {
        text.assign(1, kMarker);
        return;
    }
    std::string encoded;
    encoded.reserve(text.size() + 1);
    // The doubled marker is the first character scanned; the original one is kept as it is.
    if (text[0] == kMarker) encoded += kMarker;
    for (char c : text) {
        if (c == hidden) {
            encoded += escape;
            encoded += '1';
        } else if (c == escape) {
            encoded += escape;
            encoded += '2';
        } else {
            encoded += c;
        }
    }
    text = std::move(encoded);
}

void transform_string_decode(std::string& text, char hidden, char escape) {
    if (text.empty()) return;
    // The first backquote is always dropped: "`" decodes to empty and "``x" to "`x".
    std::size_t i = text[0] == kMarker ? 1 : 0;
    std::string decoded;
    decoded.reserve(text.size());
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Any character other than '1' after an escape decodes to the escape itself, and an escape
        // as the last character is kept as it is.
        if (c == escape && i + 1 < text.size()) {
            decoded += text[i + 1] == '1' ? hidden : escape;
            ++i;
        } else {
            decoded += c;
        }
    }
    text = std::move(decoded);
}
