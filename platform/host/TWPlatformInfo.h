// Platform settings by section and name (table settingsPlatform).
#pragma once

#include <string>

class TWPlatformInfo {
  public:
    // True with the value when the setting exists and holds an integer; false leaves the value untouched.
    static bool getRegInt(const char* section, const char* name, int& value);
    // True with the text when the setting exists; false leaves the text untouched.
    static bool getString(const char* section, const char* name, std::string& value);
};
