#include "host/envelope/RecordList.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/envelope/MessageInfo.h"
#include "host/envelope/WrittenNumber.h"

namespace {

// A number within the range of the item it stands in: one outside is refused, never read as its bits in
// another range (18446744073709551615 is no 32-bit -1).
bool parseNumber(std::string_view word, long long min, unsigned long long max, long long& value) {
    unsigned long long bits = 0;
    if (readWrittenNumber(word, min, max, bits) != WrittenNumber::kOk) return false;
    value = static_cast<long long>(bits);
    return true;
}

// Each byte is exactly two hex digits, the pairs written together: no sign, blank or 0x prefix.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHex(std::string_view word, std::vector<unsigned char>& bytes) {
    if (word.size() % 2) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        const int high = hexDigit(word[i]), low = hexDigit(word[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// The words of a line as a stream reads them: runs of characters between blanks (any white space), each
// a view of the line itself.
class LineWords {
  public:
    explicit LineWords(std::string_view line) : m_rest(line) {}

    // The next word; empty past the last.
    std::string_view next() {
        size_t at = 0;
        while (at < m_rest.size() && isBlank(m_rest[at])) ++at;
        size_t end = at;
        while (end < m_rest.size() && !isBlank(m_rest[end])) ++end;
        const std::string_view word = m_rest.substr(at, end - at);
        m_rest.remove_prefix(end);
        return word;
    }
    // What follows the word read last after one blank, as written.
    std::string_view restAfterOneBlank() const { return m_rest.empty() ? m_rest : m_rest.substr(1); }

  private:
    static bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    std::string_view m_rest;
};

int parseRecord(LineWords& in, MessageInfo& info, std::string& why) {
    long long id = 0;
    const std::string_view idWord = in.next(), kind = in.next();
    if (!parseNumber(idWord, 0, UINT32_MAX, id)) return why = "bad record id", -1;
    std::vector<unsigned char> value;
    // A text is the rest of the line after one blank, exactly as written.
    const std::string_view rest = kind.empty() ? std::string_view() : in.restAfterOneBlank();
    long long n = 0;
    if (kind == "int" || kind == "int64") {
        // Blanks before the number are spacing, as between the other words of the line. A value may be
        // written signed or as its unsigned bits; anything wider is refused, not cut.
        const bool isInt = kind == "int";
        unsigned long long bits = 0;
        switch (readWrittenNumber(rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size())),
                                  isInt ? INT32_MIN : LLONG_MIN, isInt ? UINT32_MAX : ULLONG_MAX, bits)) {
            case WrittenNumber::kOk:
                n = static_cast<long long>(bits);
                break;
            case WrittenNumber::kNotANumber:
                return why = "bad number", -1;
            case WrittenNumber::kOutOfRange:
                return why = isInt ? "an int is 32 bits: -2147483648 to 4294967295"
                                   : "an int64 is 64 bits: -9223372036854775808 to 18446744073709551615",
                       -1;
        }
        if (kind == "int") {
            const int32_t v = static_cast<int32_t>(n);
            value.assign(reinterpret_cast<const unsigned char*>(&v),
                         reinterpret_cast<const unsigned char*>(&v) + 4);
        } else {
            value.assign(reinterpret_cast<const unsigned char*>(&n),
                         reinterpret_cast<const unsigned char*>(&n) + 8);
        }
    } else if (kind == "text") {
        value.assign(rest.begin(), rest.end());
    } else if (kind == "hex") {
        if (!parseHex(rest, value)) return why = "bad hex bytes: each byte is two hex digits", -1;
    } else {
        return why = "a record is int, int64, text or hex", -1;
    }
    if (!info.appendRecord(static_cast<uint32_t>(id), value.data(), static_cast<uint32_t>(value.size())))
        return why = "the records do not fit the message", -1;
    return 0;
}

}  // namespace

int parseRecordList(std::string_view text, MessageInfo& info, std::string& error, int firstLine) {
    // Each line is read where it lies in the text: a line as long as the whole text is not copied.
    for (int number = firstLine; !text.empty(); ++number) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        LineWords in(line);
        const std::string_view word = in.next();
        if (word.empty()) continue;
        std::string why;
        long long a = 0, b = 0;
        std::string_view w1, w2;
        if (word == "handle") {
            if ((w1 = in.next()).empty() || !parseNumber(w1, 0, ULLONG_MAX, a))
                why = "bad handle";
            else
                info.setRequestHandle(static_cast<uint64_t>(a));
        } else if (word == "locale") {
            if ((w1 = in.next()).empty() || !parseNumber(w1, 0, 0xffff, a))
                why = "a locale is 0 to 65535";
            else
                info.setRequestHandle((info.requestHandle() & 0x0000ffffffffffffull) |
                                      (static_cast<uint64_t>(a) << 48));
        } else if (word == "field") {
            w1 = in.next();
            w2 = in.next();
            if (w2.empty() || !parseNumber(w1, 8, MessageInfo::kMessageSize - 4, a) || a % 4 ||
                !parseNumber(w2, INT32_MIN, UINT32_MAX, b))
                why = "a field is a byte offset from 8, a multiple of 4, and a 32-bit value";
            else
                info.setField32(static_cast<size_t>(a), static_cast<uint32_t>(b));
        } else if (word == "record") {
            parseRecord(in, info, why);
        } else {
            why = "unknown item '" + std::string(word) + "'";
        }
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return -1;
        }
    }
    return 0;
}
