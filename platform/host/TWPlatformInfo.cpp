/*
 * Answers platform settings from a process-wide table keyed by section and name, which setSetting
 * fills; getNumber parses what getString finds.
 */
#include "host/TWPlatformInfo.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "host/StandInTable.h"

namespace {

using SettingKey = std::pair<std::string, std::string>;

StandInTable<SettingKey, std::string>& settings() {
    static StandInTable<SettingKey, std::string> table;
    return table;
}

}  // namespace

std::string TWPI_Focus::getFocus() { return "Instance001"; }

int TWPlatformInfo::getString(const char* section, const char* key, std::string& value) const {
    // Returns 0 for a null argument or a missing setting, and 1 after writing the value.
    if (section == nullptr || key == nullptr) return 0;
    auto found = settings().find({section, key});
    if (!found) return 0;
    value = *found;
    return 1;
}

int TWPlatformInfo::getNumber(const char* section, const char* key, uint64_t* value) const {
    std::string text;
    if (value == nullptr || getString(section, key, text) == 0 || text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes decimal, 0x hex or leading-0 octal. Trailing characters such as "12abc", or an
    // out-of-range value, return 0 with the value untouched.
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0') return 0;
    *value = parsed;
    return 1;
}

bool TWPlatformInfo::IsCloudLaptopClient() const {
    uint64_t flag = 0;
    // True only when the setting parses to a nonzero number; an absent or unparsable setting
    // counts as false.
    return getNumber("Base", "nCloudLaptopClient", &flag) != 0 && flag != 0;
}

void TWPlatformInfo::setSetting(const std::string& section, const std::string& key,
                                const std::string& value) {
    settings().put({section, key}, value);
}

void TWPlatformInfo::removeSetting(const std::string& section, const std::string& key) {
    settings().remove({section, key});
}
