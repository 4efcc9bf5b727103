#include "host/settings/TWPlatformInfo.h"

#include <cerrno>
#include <cstdlib>

#include "host/settings/HostTableAccess.h"

std::string TWPI_Focus::getFocus() { return "Instance001"; }

TWPlatformInfo::TWPlatformInfo() : m_focus(TWPI_Focus::getFocus()) {}

int TWPlatformInfo::getString(const char* section, const char* key, std::string& value) const {
    if (section == nullptr || key == nullptr) return 0;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query(
            "SELECT value FROM settingsPlatformInfo WHERE focus = ? AND section = ? AND name = ?",
            {archdb::DbValue::text(m_focus), archdb::DbValue::text(section), archdb::DbValue::text(key)},
            rows, error) != 0) {
        return 0;
    }
    if (rows.empty() || rows[0][0].isNull()) return 0;
    value = rows[0][0].asText();
    return 1;
}

int TWPlatformInfo::getRegInt(const char* section, const char* key, int& value) const {
    std::string text;
    if (getString(section, key, text) == 0 || text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return 0;
    value = static_cast<int>(parsed);
    return 1;
}

int TWPlatformInfo::getNumber(const char* section, const char* key, uint64_t* value) const {
    std::string text;
    if (value == nullptr || getString(section, key, text) == 0 || text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0') return 0;
    *value = parsed;
    return 1;
}

bool TWPlatformInfo::IsCloudLaptopClient() const {
    uint64_t flag = 0;
    return getNumber("Base", "nCloudLaptopClient", &flag) != 0 && flag != 0;
}
