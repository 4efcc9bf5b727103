// How the items of the console's query replies are laid out, so that the host can show them readably.
//
// A layout names the fields of an item in order, separated by blanks: "i" a 32-bit integer, "I" a 64-bit
// one, either with a count ("i21": 21 of them), "zN" a text field of N bytes shown up to its first NUL,
// and "t" the rest of the value as text. An id-and-text item is "i t".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The layout of a reply item's tag; null for a tag without one.
const char* replyItemLayout(uint32_t tag);

// The value by its layout, fields separated by blanks and texts quoted with their other bytes escaped
// ("1 \"Daily\""). False when the value's size does not fit the layout.
bool showByLayout(const char* layout, const std::vector<unsigned char>& value, std::string& out);
