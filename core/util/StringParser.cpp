/*
 * Splits the text by walking it with NthDelimiter predicates: one that fires on the first
 * character finds the start, and each fresh one-shot predicate stops at the next delimiter. Every
 * stretch between delimiters becomes a component.
 */
#include "core/util/StringParser.h"

#include <algorithm>

bool NthDelimiter::operator()(char c) {
    // n = 0 fires on the first character shown; otherwise the predicate counts delimiters and
    // fires on the n-th.
    if (m_n == 0) return true;
    if (c != m_delimiter) return false;
    return ++m_count == m_n;
}

const std::vector<std::string>& StringParser::getComponents(int32_t minimumCount) {
    const std::size_t before = m_components.size();
    // An empty text gives no components, not one empty one. "a,,b" gives "a", "" and "b", and "a,"
    // gives "a" and "".
    auto start = std::find_if(m_text.begin(), m_text.end(), NthDelimiter(0, m_delimiter));
    bool afterDelimiter = false;
    while (start != m_text.end()) {
        // The next delimiter after the one at start is the next occurrence in the whole text.
        auto searchFrom = afterDelimiter ? start + 1 : start;
        auto found = std::find_if(searchFrom, m_text.end(), NthDelimiter(1, m_delimiter));
        m_components.emplace_back(searchFrom, found);
        start = found;
        afterDelimiter = true;
    }
    const std::size_t found = m_components.size() - before;
    if (minimumCount > 0 && found < static_cast<std::size_t>(minimumCount)) {
        // Padding counts only this call's components: with 2 from earlier calls and 1 found now,
        // minimumCount 3 adds 2 empty texts.
        m_components.resize(before + static_cast<std::size_t>(minimumCount));
    }
    return m_components;
}
