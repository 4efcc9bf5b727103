#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.

#include <filesystem>
#include <string>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `content` to a file of the folder and returns its path.
    std::filesystem::path writeFile(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path m_path;
};
