#pragma once

#include <string>
#include <string_view>

namespace xj {

// Appends `text` as the value of an attribute between double quotes. Markup characters, tab, newline
// and carriage return go as references (a parser would turn the last three into spaces otherwise).
// What XML cannot carry at all (bytes that are not UTF-8, control characters, U+FFFE and U+FFFF) goes
// as U+FFFD, one for each maximal ill-formed part, so that the document stays well-formed and whatever
// the text held that XML can carry still reaches the reader.
void appendAttributeValue(std::string& out, std::string_view text);

}  // namespace xj
