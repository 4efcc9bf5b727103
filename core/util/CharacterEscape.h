#pragma once

#include <string>

// Reversible hiding of one character in a text, so that it can be embedded where that character is a
// separator: hidden becomes escape '1', escape becomes escape '2'. An empty text encodes as one
// backquote, and a leading backquote is doubled, so that the encoded form is never empty.
void transform_string_encode(std::string& text, char hidden, char escape);
void transform_string_decode(std::string& text, char hidden, char escape);
