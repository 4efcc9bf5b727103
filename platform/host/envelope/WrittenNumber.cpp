#include "host/envelope/WrittenNumber.h"

#include <climits>

namespace {

// The digit's value in `base` (10 or 16), or -1.
int writtenDigit(char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

WrittenNumber readWrittenNumber(std::string_view text, long long min, unsigned long long max,
                                unsigned long long& bits) {
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return WrittenNumber::kNotANumber;
    // Every digit is looked at, so that a word that is no number is said to be none however long it is.
    unsigned long long magnitude = 0;
    bool tooLarge = false;
    for (const char c : text) {
        const int digit = writtenDigit(c, base);
        if (digit < 0) return WrittenNumber::kNotANumber;
        if (magnitude > (ULLONG_MAX - static_cast<unsigned>(digit)) / base)
            tooLarge = true;
        else
            magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    if (tooLarge) return WrittenNumber::kOutOfRange;
    if (negative) {
        // Down to LLONG_MIN, whose magnitude no long long holds.
        constexpr unsigned long long kLargestMagnitude = static_cast<unsigned long long>(LLONG_MAX) + 1;
        if (magnitude > kLargestMagnitude) return WrittenNumber::kOutOfRange;
        const long long value =
            magnitude == kLargestMagnitude ? LLONG_MIN : -static_cast<long long>(magnitude);
        if (value < min) return WrittenNumber::kOutOfRange;
        bits = static_cast<unsigned long long>(value);
        return WrittenNumber::kOk;
    }
    if (magnitude > max || (min > 0 && magnitude < static_cast<unsigned long long>(min)))
        return WrittenNumber::kOutOfRange;
    bits = magnitude;
    return WrittenNumber::kOk;
}
