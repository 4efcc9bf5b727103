// Reads an INI file: named sections of "key = value" lines. Values may be secrets (credentials files);
// the reader keeps them only in memory and never writes them anywhere.
#pragma once

#include <string>
#include <vector>

class INIFileReader {
  public:
    INIFileReader() = default;
    ~INIFileReader() = default;

    // Reads the file; false (and nothing held) when it cannot be read.
    bool setINIFileName(const std::string& fileName);
    bool sectionExists(const std::string& section) const;
    // The value of `key` in `section`; empty when either is missing.
    std::string getKeyValue(const std::string& section, const std::string& key) const;

  private:
    std::string m_fileName;
    std::vector<std::string> m_sections;
    std::vector<std::string> m_lines;
};
