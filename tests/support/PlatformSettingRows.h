// Rows of the platform settings table (TWPlatformInfo) on the test's database; the focus defaults to
// the platform's current instance.
#pragma once

#include <string>

void putPlatformSetting(const std::string& section, const std::string& name, const std::string& value,
                        const std::string& focus = "");
void removePlatformSetting(const std::string& section, const std::string& name,
                           const std::string& focus = "");
