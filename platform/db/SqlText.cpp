/*
 * Converts the system's printf-style SQL and its va_list arguments into SQLite text with ?
 * placeholders and a list of bound DbValues, keeping the text as printed beside it. formatSql
 * walks the format once: parseSpec reads each conversion, takeArg pulls and prints its argument,
 * and the surrounding context decides whether the value is bound, pasted into the SQL or refused.
 * Quoted literals that hold conversions are collected and bound whole, and checkStructure then
 * inspects the finished SQL. toSqlite rewrites SQL Server hints and prefixes, and formatInputs
 * prints and collects values without binding or checks.
 */
#include "db/SqlText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace archdb {

// Encodes one code point in one to four bytes by its range; for example, 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// va_list travels by reference through the helpers below.
struct VaArgs {
    // Wrapping the va_list in a struct lets each helper take it by reference and keep consuming
    // the same argument sequence, even where va_list is an array type.
    va_list ap;
};

// Decides where a name or word starts and ends; '@' and '#' count as part of it.
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#';
}

// text collects flags, width and precision but never the length modifier, so takeArg appends the
// modifier that matches the widened value it prints.
struct Spec {
    std::string text;  // the whole conversion, for snprintf
    char conv = 0;
    int length = 0;  // 0 none, 1 h, 2 l, 3 ll/I64/q/j, 4 z/t, 5 hh, 6 L
};

// Widths and precisions beyond this are refused: they would only pad, and a huge one allocates.
constexpr long kMaxWidth = 4096;

// Parses one conversion starting after '%'. Returns the index after it, or 0 on a malformed one.
// '*' widths and precisions take their int argument here.
size_t parseSpec(const char* f, size_t i, VaArgs& args, Spec& spec, std::string& error) {
    spec.text.assign(1, '%');  // not = "%": GCC 12 reports a false -Wrestrict on that at -O2
    while (f[i] && std::strchr("-+ #0", f[i])) spec.text += f[i++];
    // A width (or precision) from the format or from a '*' argument; false when it is out of bounds.
    auto takeNumber = [&](bool precision) {
        long n = 0;
        bool given = true;
        // A '*' width comes from the next int argument. A negative width is kept and printed,
        // which printf reads as the '-' flag, so -5 appends "-5"; only a negative precision is
        // refused.
        if (f[i] == '*') {
            n = va_arg(args.ap, int);
            ++i;
            if (precision && n < 0) {
                error = "negative precision in SQL format";
                return false;
            }
        } else {
            // Digits accumulate until the value passes 4096; the loop then stops and the check
            // below reports it. Without digits, given is false and nothing is added to the spec.
            given = std::isdigit(static_cast<unsigned char>(f[i]));
            while (std::isdigit(static_cast<unsigned char>(f[i])))
                if ((n = n * 10 + (f[i++] - '0')) > kMaxWidth) break;
        }
        if (n > kMaxWidth || n < -kMaxWidth) {
            error = "width or precision beyond " + std::to_string(kMaxWidth) + " in SQL format";
            return false;
        }
        if (given) spec.text += std::to_string(n);
        return true;
    };
    // Width comes first, then an optional precision after '.'; a failure in either makes the whole
    // conversion return 0.
    if (!takeNumber(false)) return 0;
    if (f[i] == '.') {
        spec.text += f[i++];
        if (!takeNumber(true)) return 0;
    }
    // Length modifiers only set spec.length; 'I64', 'q' and 'j' are read as long long, like 'll'.
    if (f[i] == 'h') {
        ++i;
        spec.length = 1;
        if (f[i] == 'h') {
            ++i;
            spec.length = 5;
        }
    } else if (f[i] == 'l') {
        ++i;
        spec.length = 2;
        if (f[i] == 'l') {
            ++i;
            spec.length = 3;
        }
    } else if (f[i] == 'I' && f[i + 1] == '6' && f[i + 2] == '4') {
        i += 3;
        spec.length = 3;
    } else if (f[i] == 'q' || f[i] == 'j') {
        ++i;
        spec.length = 3;
    } else if (f[i] == 'z' || f[i] == 't') {
        ++i;
        spec.length = 4;
    } else if (f[i] == 'L') {
        ++i;
        spec.length = 6;
    }
    char c = f[i];
    // Only the listed letters pass, so %n and %p are refused here. strchr would also match the
    // terminator, which is why !c is tested first.
    if (!c || !std::strchr("diuxXocsSwfFeEgGaA", c)) {
        error =
            std::string("unsupported conversion in SQL format: ") + spec.text + (c ? std::string(1, c) : "");
        return 0;
    }
    spec.conv = c;
    return i + 1;
}

// Each wchar_t is taken as one whole code point.
std::string wideToUtf8(const wchar_t* w) {
    std::string out;
    for (; *w; ++w) appendUtf8(out, static_cast<uint32_t>(*w));
    return out;
}

// One formatted argument: its printed text and its typed value.
struct Arg {
    std::string text;
    DbValue value;
    // Set for strings and %c, which formatSql treats differently from numbers.
    bool isText = false;
};

// Prints into a 128-byte stack buffer first. When the output is longer, snprintf's returned length
// sizes the string and the value is printed again into it; a negative return leaves the text
// empty.
void printInto(std::string& out, const std::string& spec, auto value) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
        out = buf;
        return;
    }
    out.resize(n > 0 ? n : 0);
    if (n > 0) std::snprintf(out.data(), n + 1, spec.c_str(), value);
}

// Reads one argument of the type that the conversion and length modifier call for, and returns
// both its printed text and its typed value; as with printf, the caller must pass exactly that
// type.
Arg takeArg(const Spec& spec, VaArgs& args) {
    Arg a;
    std::string fmt = spec.text;
    switch (spec.conv) {
        case 'd':
        case 'i':
        case 'c': {
            long long v;
            if (spec.length == 3)
                v = va_arg(args.ap, long long);
            else if (spec.length == 2 || spec.length == 4)
                v = va_arg(args.ap, long);
            else
                v = va_arg(args.ap, int);
            // Short and char lengths arrive promoted to int and are narrowed here, so %hd with
            // 70000 gives 4464.
            if (spec.length == 1) v = static_cast<short>(v);
            if (spec.length == 5) v = static_cast<signed char>(v);
            if (spec.conv == 'c') {
                a.text = std::string(1, static_cast<char>(v));
                a.value = DbValue::text(a.text);
                a.isText = true;
            } else {
                if (fmt.size() == 1) {  // a plain %d, the common case
                    char buf[24];
                    a.text.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
                } else {
                    // fmt carries flags, width and precision only, so 'lld' is added to match the
                    // long long value.
                    printInto(a.text, fmt + "lld", v);
                }
                a.value = DbValue::integer(v);
            }
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            unsigned long long v;
            if (spec.length == 3)
                v = va_arg(args.ap, unsigned long long);
            else if (spec.length == 2 || spec.length == 4)
                v = va_arg(args.ap, unsigned long);
            else
                v = va_arg(args.ap, unsigned int);
            if (spec.length == 1) v = static_cast<unsigned short>(v);
            if (spec.length == 5) v = static_cast<unsigned char>(v);
            printInto(a.text, fmt + "ll" + spec.conv, v);
            // An unsigned value above the int64_t range wraps to a negative number in the bound
            // value, while the text shows it unsigned.
            a.value = DbValue::integer(static_cast<int64_t>(v));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // A long double is narrowed to double before printing and binding, so the printed
            // format carries no 'L'.
            double v = spec.length == 6 ? static_cast<double>(va_arg(args.ap, long double))
                                        : va_arg(args.ap, double);
            printInto(a.text, fmt + spec.conv, v);
            a.value = DbValue::real(v);
            break;
        }
        default: {  // s, S, w
            // '%ls' and '%S' read a wide string and convert it to UTF-8, while '%s' and '%w' read
            // a narrow one; a null pointer gives an empty text.
            if (spec.length == 2 || spec.conv == 'S') {
                const wchar_t* w = va_arg(args.ap, const wchar_t*);
                a.text = w ? wideToUtf8(w) : std::string();
            } else {
                const char* s = va_arg(args.ap, const char*);
                a.text = s ? s : "";
            }
            if (fmt.size() > 1) {  // width or precision on a text
                std::string padded;
                printInto(padded, fmt + "s", a.text.c_str());
                a.text = padded;
            }
            a.value = DbValue::text(a.text);
            a.isText = true;
            break;
        }
    }
    return a;
}

// Doubles each single quote, so it's becomes it''s; formatSql uses it only for the displayed form
// of %w.
std::string doubleQuotes(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// Characters that run together with a number into one token.
bool joinsNumber(char c) {
    // Bytes 0x80 and above count as well, so a number next to a UTF-8 letter is treated as joined.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '.' || u >= 0x80;
}

// Whether a number placed between the SQL so far and the character after it would form one token with
// either.
bool joinsToken(const std::string& sql, char after) {
    // For example, "col%d" joins because 'l' precedes the number, while "id = %d " does not.
    return (!sql.empty() && joinsNumber(sql.back())) || joinsNumber(after);
}

// Printed by a numeric conversion and nothing else: digits, signs, blanks, a point, an exponent.
bool isPlainNumber(const std::string& t) {
    // At least one digit is required. The letters of inf, nan or %a's hex form make it false, so
    // such values are refused wherever they would join a token.
    bool digit = false;
    for (char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (!std::strchr("+-. eE", c))
            return false;
    }
    return digit;
}

// An unquoted %s carries a list of ids that the system built: integers separated by commas, blanks
// allowed around them.
bool isIntegerList(const std::string& t) {
    // "1, 2,-3" is accepted; an empty text, "1," and "- 1" are refused, because each item needs
    // digits right after its optional sign.
    size_t i = 0;
    auto blanks = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    };
    for (;;) {
        blanks();
        if (i < t.size() && t[i] == '-') ++i;
        size_t digits = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == digits) return false;
        blanks();
        if (i == t.size()) return true;
        if (t[i++] != ',') return false;
    }
}

// Index after the quoted name or literal that opens at `i` (', " or [), or npos when it is not closed.
size_t skipQuoted(const std::string& s, size_t i) {
    // Only ' and " treat a doubled closing character as an escaped one; a bracketed name ends at
    // its first ']'.
    const char close = s[i] == '[' ? ']' : s[i];
    for (size_t k = i + 1; k < s.size(); ++k) {
        if (s[k] != close) continue;
        if (close != ']' && k + 1 < s.size() && s[k + 1] == close) {
            ++k;  // a doubled quote inside
            continue;
        }
        return k + 1;
    }
    return std::string::npos;
}

// A condition or assignment is one part of a statement the layer builds around it: it may not end the
// statement, hide the rest of it in a comment, or hold parameters other than the values bound to it.
bool checkStructure(const std::string& sql, size_t values, std::string& error) {
    size_t marks = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'' || c == '"' || c == '[') {
            i = skipQuoted(sql, i);
            if (i == std::string::npos) {
                error = "unterminated quoted text or name in SQL";
                return false;
            }
            continue;
        }
        if (c == ';') {
            error = "SQL text after ';' is refused: a condition or assignment cannot end the statement";
            return false;
        }
        if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            error = "a comment in SQL text is refused: it would hide the rest of the statement";
            return false;
        }
        if (c == '?') {
            if (std::isdigit(static_cast<unsigned char>(next))) {
                error = "a value runs into the digits after it in SQL format";
                return false;
            }
            ++marks;
        } else if ((c == ':' || c == '@' || c == '$') && isIdentChar(next) &&
                   (i == 0 || !isIdentChar(sql[i - 1]))) {
            error = "a parameter name in SQL text is refused: only the formatted values are bound";
            return false;
        }
        ++i;
    }
    if (marks != values) {
        error = "a parameter marker in SQL text is refused: only the formatted values are bound";
        return false;
    }
    return true;
}

}  // namespace

// Works on a copy of the caller's va_list and ends only that copy, so the caller still ends apIn.
// On any error it returns -1 and the outputs keep whatever was built up to that point.
int formatSql(const char* format, va_list apIn, SqlText& out, std::string& error) {
    VaArgs args;
    va_copy(args.ap, apIn);
    // Cleared rather than replaced: a statement formatting its condition again reuses the room.
    out.display.clear();
    out.sql.clear();
    out.binds.clear();
    // inQuote tracks whether the format is inside a '...' literal, and literalSqlStart is where
    // that literal's opening quote sits in out.sql, so the literal can be rewound and replaced by
    // one placeholder.
    bool inQuote = false;
    bool literalHasArg = false;
    size_t literalSqlStart = 0;
    std::string literalValue;
    const char* f = format ? format : "";
    size_t i = 0;
    int rc = 0;
    while (f[i]) {
        char c = f[i];
        if (c == '\'') {
            // A doubled quote inside a literal is one quote of its value and stays doubled in both
            // texts.
            if (inQuote && f[i + 1] == '\'') {
                literalValue += '\'';
                out.display += "''";
                out.sql += "''";
                i += 2;
                continue;
            }
            out.display += '\'';
            if (!inQuote) {
                inQuote = true;
                literalHasArg = false;
                literalValue.clear();
                literalSqlStart = out.sql.size();
                out.sql += '\'';
            } else {
                inQuote = false;
                // Example: "name = N'%s' AND id = %d" with "Bo" and 5 gives the display "name =
                // N'Bo' AND id = 5", the SQL "name = ? AND id = ?", and binds "Bo" then 5.
                if (literalHasArg) {
                    // Drop an N prefix that belongs to the literal, then bind the whole literal.
                    out.sql.resize(literalSqlStart);
                    // The N is taken as the literal's prefix only when the character before it
                    // does not belong to a name; in xN'%s' the N stays.
                    if (!out.sql.empty() && (out.sql.back() == 'N' || out.sql.back() == 'n') &&
                        (out.sql.size() == 1 || !isIdentChar(out.sql[out.sql.size() - 2])))
                        out.sql.pop_back();
                    out.sql += '?';
                    out.binds.push_back(DbValue::text(literalValue));
                } else {
                    // A literal without conversions stays in the SQL exactly as written.
                    out.sql += '\'';
                }
            }
            ++i;
            continue;
        }
        if (c != '%') {
            // Copies the whole run up to the next quote or '%' at once, also into the literal's
            // value when inside one.
            size_t run = std::strcspn(f + i, "'%");
            out.display.append(f + i, run);
            out.sql.append(f + i, run);
            if (inQuote) literalValue.append(f + i, run);
            i += run;
            continue;
        }
        if (f[i + 1] == '%') {
            out.display += '%';
            out.sql += '%';
            if (inQuote) literalValue += '%';
            i += 2;
            continue;
        }
        if (f[i + 1] == 'd' && !inQuote) {  // a plain %d outside quotes, the common case, as below
            const long long v = va_arg(args.ap, int);
            char buf[24];
            const std::string_view printed(
                buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
            out.display += printed;
            // A number touching a name, another number or a point is pasted so the token stays as
            // displayed: T%d with 5 gives T5. Otherwise, as in "id = %d", it becomes ? with 5
            // bound.
            if (joinsToken(out.sql, f[i + 2])) {
                out.sql += printed;
            } else {
                out.sql += '?';
                out.binds.push_back(DbValue::integer(v));
            }
            i += 2;
            continue;
        }
        Spec spec;
        // Any '*' width or precision has already consumed its int argument before the value itself
        // is taken.
        size_t next = parseSpec(f, i + 1, args, spec, error);
        if (!next) {
            rc = -1;
            break;
        }
        i = next;
        Arg a = takeArg(spec, args);
        // Only the displayed form of %w has its quotes doubled; the SQL and the bound value keep
        // the text as given.
        if (spec.conv == 'w') {
            out.display += doubleQuotes(a.text);
        } else {
            out.display += a.text;
        }
        // Inside quotes, every conversion adds to the literal's value, which is bound whole when
        // the literal closes.
        if (inQuote) {
            literalValue += a.text;
            literalHasArg = true;
        } else if (a.isText && spec.conv != 'w' && spec.conv != 'c') {
            if (!isIntegerList(a.text)) {
                error = "an unquoted %s in SQL takes only a list of integers separated by commas";
                rc = -1;
                break;
            }
            out.sql += a.text;  // a fragment the system built itself
        } else if (std::strchr("xXo", spec.conv)) {
            // Octal and hexadecimal output is pasted as printed instead of bound.
            out.sql += a.text;
        } else if (joinsToken(out.sql, f[i])) {
            // The value forms one token with the text around it, as the displayed text shows; a
            // parameter there would split the token or take the digits after it as its number.
            if (a.isText || !isPlainNumber(a.text)) {
                error = "a value runs into the text next to it in SQL format";
                rc = -1;
                break;
            }
            out.sql += a.text;
        } else {
            out.sql += '?';
            out.binds.push_back(std::move(a.value));
        }
    }
    va_end(args.ap);
    // An open literal at the end is an error of its own; the structure check runs only when
    // nothing failed before it.
    if (rc == 0 && inQuote) {
        error = "unterminated quoted text in SQL format";
        rc = -1;
    }
    if (rc == 0 && !checkStructure(out.sql, out.binds.size(), error)) rc = -1;
    return rc;
}

namespace {

// word must be uppercase, because only the text's characters are folded. Only a prefix is
// compared, and callers check the end of the word where it matters.
bool matchWordCI(const std::string& s, size_t pos, const char* word) {
    size_t n = std::strlen(word);
    if (pos + n > s.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(s[pos + k])) != word[k]) return false;
    return true;
}

// TABLOCKX comes before TABLOCK, but hintListLength's word-end check rejects a prefix match
// anyway, so the order does not change the result.
const char* const kHints[] = {"NOLOCK",   "READUNCOMMITTED", "ROWLOCK", "UPDLOCK", "HOLDLOCK",
                              "READPAST", "TABLOCKX",        "TABLOCK", "XLOCK",   "READCOMMITTED"};

// At `pos` (an opening parenthesis), the length of a table-hint list "( NOLOCK, ROWLOCK )", or 0.
size_t hintListLength(const std::string& s, size_t pos) {
    // Example: "(NOLOCK, ROWLOCK)" at its '(' returns 17. An empty "()", any word that is not a
    // hint, or a missing ')' returns 0, so a parenthesis holding anything but hints is kept.
    size_t k = pos + 1;
    bool any = false;
    while (k < s.size()) {
        while (k < s.size() && (std::isspace(static_cast<unsigned char>(s[k])) || s[k] == ',')) ++k;
        if (k < s.size() && s[k] == ')') return any ? k + 1 - pos : 0;
        bool matched = false;
        for (const char* h : kHints) {
            if (matchWordCI(s, k, h) &&
                (k + std::strlen(h) >= s.size() || !isIdentChar(s[k + std::strlen(h)]))) {
                k += std::strlen(h);
                matched = any = true;
                break;
            }
        }
        if (!matched) return 0;
    }
    return 0;
}

}  // namespace

// Copies the text one character at a time, taking string literals whole so nothing inside them is
// rewritten.
std::string toSqlite(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\'') {  // copy a literal unchanged
            size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == '\'') {
                    // A doubled quote stays inside the literal; an unclosed literal is copied to
                    // the end of the text.
                    if (j + 1 < s.size() && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.append(s, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        bool wordStart = i == 0 || !isIdentChar(s[i - 1]);
        // An N or n that starts a word and touches a quote is dropped; the literal itself is then
        // copied by the branch above.
        if ((c == 'N' || c == 'n') && wordStart && i + 1 < s.size() && s[i + 1] == '\'') {
            ++i;  // N'text' is 'text'
            continue;
        }
        // dbo. is removed in any letter case where it starts a word.
        if (wordStart && matchWordCI(s, i, "DBO.")) {
            i += 4;
            continue;
        }
        // WITH followed by a hint list is replaced by a single blank, as is a bare hint list
        // below, so the words on either side stay apart.
        if (wordStart && matchWordCI(s, i, "WITH")) {
            size_t k = i + 4;
            while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
            if (k < s.size() && s[k] == '(') {
                size_t len = hintListLength(s, k);
                if (len) {
                    out += ' ';
                    i = k + len;
                    continue;
                }
            }
        }
        if (c == '(') {
            size_t len = hintListLength(s, i);
            if (len) {
                out += ' ';
                i += len;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Unlike formatSql, quotes are not interpreted and nothing is checked: each conversion appends its
// printed text to text and its typed value to inputs, in order. Only a malformed conversion
// returns -1.
int formatInputs(const char* format, va_list apIn, std::string& text, std::vector<DbValue>& inputs,
                 std::string& error) {
    VaArgs args;
    va_copy(args.ap, apIn);
    text.clear();
    inputs.clear();
    const char* f = format ? format : "";
    size_t i = 0;
    int rc = 0;
    while (f[i]) {
        if (f[i] != '%') {
            text += f[i++];
            continue;
        }
        if (f[i + 1] == '%') {
            text += '%';
            i += 2;
            continue;
        }
        Spec spec;
        size_t next = parseSpec(f, i + 1, args, spec, error);
        if (!next) {
            rc = -1;
            break;
        }
        i = next;
        Arg a = takeArg(spec, args);
        text += a.text;
        inputs.push_back(a.value);
    }
    va_end(args.ap);
    return rc;
}

}  // namespace archdb
