// The numbers a person writes for the host program: on its command line, in a request list and in a record
// list; and the number settings of the platform. Decimal digits, or hexadecimal digits after "0x" or "0X",
// with a minus sign before a negative number (and a plus sign allowed before any). A leading zero is a
// decimal digit, never the mark of octal: "010" is ten, and "08" is eight. One reader for every place, so
// that a number means the same wherever it is written.
#pragma once

#include <string_view>

enum class WrittenNumber { kOk, kNotANumber, kOutOfRange };

// The whole of `text` (no blank before or after it) as a number from `min` to `max`. kOk with its value in
// `bits` (a negative one as its two's complement); otherwise `bits` is left as it was.
WrittenNumber readWrittenNumber(std::string_view text, long long min, unsigned long long max,
                                unsigned long long& bits);
