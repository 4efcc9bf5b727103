/*
 * Makes a unique folder with mkdtemp and can write files into it. The destructor removes the
 * folder and everything in it.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "archmgr-test-XXXXXX").string();
    // Since C++17, std::string::data() is writable and NUL-terminated, so mkdtemp fills in pattern
    // directly.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Errors go into ec, so the destructor never throws.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempFolder::writeFile(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = m_path / name;
    // The temporary stream is flushed and closed at the end of the statement, before the path is
    // returned. Binary mode keeps line endings byte for byte.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}
