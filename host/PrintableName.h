// File and folder names as the program's messages print them. A name may hold any byte but '/' and NUL: a
// line feed in it would forge a line of its own, and a terminal escape would recolour or rewrite what the
// reader sees. So a name is printed with its control characters escaped: \n, \r and \t; \xNN (two lower-case
// hex digits) for every other byte below 0x20 and for DEL; \xc2\xNN for the control characters U+0080 to
// U+009F; and a backslash as \\, so that the printed form reads back to one name only. Printable text,
// UTF-8 included, is printed as it is.
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
