/*
 * Parses "id TAB locale TAB text" lines into a map keyed by id and locale, counting the lines it
 * cannot parse. Lookups fall back to locale 0.
 */
#include "host/log/EvMessageCatalogue.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "host/files/FileWithoutWaiting.h"

namespace {

std::optional<unsigned long> parseNumber(const std::string& field, int base) {
    if (field.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(field.c_str(), &end, base);
    // errno is reset first so that an overflow shows as ERANGE. Trailing characters are rejected,
    // and so is a leading '-', which strtoul would wrap.
    if (errno != 0 || *end != '\0' || field[0] == '-') return std::nullopt;
    return value;
}

std::string unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            out += '\t';
        } else if (next == '\\') {
            out += '\\';
        } else {
            out += '\\';
            out += next;
        }
    }
    return out;
}

}  // namespace

EvMessageCatalogue EvMessageCatalogue::load(const std::filesystem::path& path) {
    EvMessageCatalogue catalogue;
    // Only a regular file is a catalogue: a FIFO would keep the open or the read waiting for a writer.
    std::string text;
    if (!readRegularFile(path.string(), kMaxBytes, text)) return catalogue;
    // A readable file counts as loaded even if no line in it is usable.
    catalogue.m_loaded = true;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A trailing CR is dropped so that CRLF files parse the same way. Blank and '#' lines are
        // not counted as malformed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!catalogue.parseLine(line)) ++catalogue.m_skippedLines;
    }
    return catalogue;
}

bool EvMessageCatalogue::parseLine(const std::string& line) {
    const std::size_t first = line.find('\t');
    if (first == std::string::npos) return false;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    // The id takes base 0, so 0x41000008 reads as hex, while the locale must be decimal. The text
    // is everything after the second tab, further tabs included.
    const std::optional<unsigned long> id = parseNumber(line.substr(0, first), 0);
    const std::optional<unsigned long> locale = parseNumber(line.substr(first + 1, second - first - 1), 10);
    if (!id || !locale) return false;
    add(*id, static_cast<long>(*locale), unescape(line.substr(second + 1)));
    return true;
}

void EvMessageCatalogue::add(unsigned long messageId, long locale, std::string text) {
    // A later line with the same id and locale replaces the earlier text.
    m_texts[{messageId, locale}] = std::move(text);
}

const std::string* EvMessageCatalogue::find(unsigned long messageId, long locale) const {
    auto found = m_texts.find({messageId, locale});
    if (found == m_texts.end() && locale != 0) found = m_texts.find({messageId, 0});
    return found != m_texts.end() ? &found->second : nullptr;
}
