#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The platform instance whose settings are read.
class TWPI_Focus {
  public:
    static std::string getFocus();
};

// Platform settings of one instance (the focus) by section and key (table settingsPlatformInfo), and
// facts about the installed platform. The reads report success with a non-zero result, as the platform
// does; a setting without a row, or no open database, fails to read.
class TWPlatformInfo {
  public:
    // Focused on the platform's current instance.
    TWPlatformInfo();
    explicit TWPlatformInfo(std::string focus) : m_focus(std::move(focus)) {}

    int getString(const char* section, const char* key, std::string& value) const;
    int getNumber(const char* section, const char* key, uint64_t* value) const;

    // A signed 32-bit setting; the value is only touched when the read succeeds.
    int getRegInt(const char* section, const char* key, int& value) const;

    // Callers that keep 32-bit settings; the value is only touched when the read succeeds.
    int getNumber(const char* section, const char* key, uint32_t* value) const {
        uint64_t wide = 0;
        const int result = getNumber(section, key, &wide);
        if (result != 0) *value = static_cast<uint32_t>(wide);
        return result;
    }

    // True on a laptop installed with cloud caching ("nCloudLaptopClient" of section "Base").
    bool IsCloudLaptopClient() const;

    const std::string& focus() const { return m_focus; }

  private:
    std::string m_focus;
};
