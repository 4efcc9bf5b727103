#include "managers/INIFileReader.h"

#include <sstream>

#include "host/files/FileWithoutWaiting.h"

namespace {

// More than any settings file holds; a longer one is not read.
constexpr size_t kMaxFileBytes = 1 << 20;

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string::npos) return std::string();
    size_t end = s.find_last_not_of(blanks);
    return s.substr(begin, end - begin + 1);
}

bool isComment(const std::string& line) { return line.empty() || line[0] == ';' || line[0] == '#'; }

// The section a "[name]" line opens, or false for any other line.
bool sectionOf(const std::string& line, std::string& name) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    name = trimmed(line.substr(1, line.size() - 2));
    return true;
}

}  // namespace

bool INIFileReader::setINIFileName(const std::string& fileName) {
    m_fileName = fileName;
    m_sections.clear();
    m_lines.clear();
    // A settings file is a regular file: a FIFO of its name would keep the open or the read waiting.
    std::string text;
    if (!readRegularFile(fileName, kMaxFileBytes, text)) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (isComment(line)) continue;
        std::string name;
        if (sectionOf(line, name)) m_sections.push_back(name);
        m_lines.push_back(line);
    }
    return true;
}

bool INIFileReader::sectionExists(const std::string& section) const {
    for (const std::string& s : m_sections)
        if (s == section) return true;
    return false;
}

std::string INIFileReader::getKeyValue(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const std::string& line : m_lines) {
        std::string name;
        if (sectionOf(line, name)) {
            inSection = name == section;
            continue;
        }
        if (!inSection) continue;
        size_t eq = line.find('=');
        if (eq != std::string::npos && trimmed(line.substr(0, eq)) == key)
            return trimmed(line.substr(eq + 1));
    }
    return std::string();
}
