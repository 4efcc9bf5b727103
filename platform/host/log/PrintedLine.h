// What the program prints, and what the platform prints to its console: every line goes through here, so
// that no word from outside (a file name, a handler name, a setting's value, a reason SQLite or the library
// gives, a value a request or the database holds) can break a line or send the terminal an escape.
//
// A text is printed with its control characters escaped: \n, \r and \t; \xNN (two lower-case hex digits)
// for every other byte below 0x20 and for DEL; \xc2\xNN for the control characters U+0080 to U+009F (CSI,
// U+009B, starts a terminal escape as ESC [ does); \xNN for each byte that is not part of a character
// written in UTF-8; and a backslash as \\, so that the printed form reads back to one text only. Printable
// text, UTF-8 included, is printed as it is.
//
//   printLine(stderr, "archmgr: cannot read {}: {}", path, why);
//
// prints the format as it stands with each {} replaced by the next word escaped (a number is written in
// decimal), then a line feed. The format is a literal of the program's own: it cannot come from outside.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

// `text` as the program prints it (above); with `keepLineFeeds`, a line feed stays one and a backslash
// stays one (lines such as a reply's description escape their own texts), and the text may be several lines.
std::string printableText(std::string_view text, bool keepLineFeeds = false);

// The text of a line, with {} for each word: a constant of the program, checked when it is compiled.
class LineFormat {
  public:
    template <std::size_t N>
    consteval LineFormat(const char (&text)[N]) : m_text(text, N - 1) {  // NOLINT: implicit by design
        for (const char c : m_text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) throw "a format holds a control character";
    }
    std::string_view text() const { return m_text; }

  private:
    std::string_view m_text;
};

namespace printed {

template <typename T>
std::string word(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        const char* text = value;
        return printableText(text != nullptr ? std::string_view(text) : std::string_view());
    } else {
        return printableText(std::string_view(value));
    }
}

// The format with each {} replaced by the next of `words`.
std::string fill(std::string_view format, const std::string* words, std::size_t count);

void write(std::FILE* to, const std::string& text);

}  // namespace printed

// One line to `to` (stdout or stderr): the format with its words escaped, then a line feed.
template <typename... Words>
void printLine(std::FILE* to, LineFormat format, const Words&... words) {
    const std::string escaped[] = {printed::word(words)..., std::string()};
    printed::write(to, printed::fill(format.text(), escaped, sizeof...(Words)) + '\n');
}

// Lines of text from outside (an answer, the rows of a query) to `to`, escaped, their line feeds kept.
void printLines(std::FILE* to, std::string_view text);
