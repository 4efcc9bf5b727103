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
// does; a setting without a row, or no open database, fails to read. Numbers are read as the host program
// reads them (host/envelope/WrittenNumber.h): decimal, a leading zero included, or hexadecimal after 0x.
class TWPlatformInfo {
  public:
    // Focused on the platform's current instance.
    TWPlatformInfo();
    explicit TWPlatformInfo(std::string focus) : m_focus(std::move(focus)) {}

    int getString(const char* section, const char* key, std::string& value) const;
    int getNumber(const char* section, const char* key, uint64_t* value) const;

    // A signed 32-bit setting; the value is only touched when the read succeeds.
    int getRegInt(const char* section, const char* key, int& value) const;

    // Callers that keep 32-bit settings; the value is only touched when the read succeeds, and a value
    // wider than 32 bits does not read.
    int getNumber(const char* section, const char* key, uint32_t* value) const {
        unsigned long long bits = 0;
        if (value == nullptr || readNumber(section, key, 0, UINT32_MAX, bits) == 0) return 0;
        *value = static_cast<uint32_t>(bits);
        return 1;
    }

    // "", or "the platform setting KEY of section SECTION takes a number from MIN to MAX, not VALUE" for the
    // first number setting the system reads that is stored and does not read in its range, so that a host
    // can refuse to run with it, as with a mistaken setting of its environment.
    std::string numberSettingMistake() const;

    // True on a laptop installed with cloud caching ("nCloudLaptopClient" of section "Base").
    bool IsCloudLaptopClient() const;

    const std::string& focus() const { return m_focus; }

  private:
    // A number setting within `min` to `max` (a negative one as its two's complement in `bits`): 1, or 0
    // when it has no row or does not read within them, which the service log says.
    int readNumber(const char* section, const char* key, long long min, unsigned long long max,
                   unsigned long long& bits) const;

    std::string m_focus;
};
