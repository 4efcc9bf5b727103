#pragma once
// The host's message catalogue: localized texts by message id and locale, read from a text file.
//
// One text per line, three fields separated by a TAB:
//
//   0x2300068e<TAB>0<TAB>No data path can be found for the copy [%s].
//
// the message id (hex with 0x, or decimal), the locale id (decimal; 0 is the default locale) and the text
// with printf placeholders (see EvMessageFormat.h). In the text, \n, \t and \\ stand for a line feed, a TAB
// and a backslash. Blank lines and lines starting with # are ignored; a line that does not parse is skipped
// and counted. A later line for the same id and locale replaces an earlier one.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

class EvMessageCatalogue {
  public:
    EvMessageCatalogue() = default;

    // The catalogue holds some tens of kilobytes; a file past this bound is not read on.
    static constexpr std::size_t kMaxBytes = 16 << 20;

    // Reads a catalogue file; a file that cannot be read, or that is longer than kMaxBytes, gives an empty
    // catalogue with loaded() false.
    static EvMessageCatalogue load(const std::filesystem::path& path);

    bool loaded() const { return m_loaded; }
    std::size_t size() const { return m_texts.size(); }
    std::size_t skippedLines() const { return m_skippedLines; }

    // The text of the id in the locale, else in locale 0; null when the catalogue has neither.
    const std::string* find(unsigned long messageId, long locale) const;

    // Adds (or replaces) one text.
    void add(unsigned long messageId, long locale, std::string text);

  private:
    bool parseLine(const std::string& line);

    std::map<std::pair<unsigned long, long>, std::string> m_texts;
    std::size_t m_skippedLines = 0;
    bool m_loaded = false;
};
