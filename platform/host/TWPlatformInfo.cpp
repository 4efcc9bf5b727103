#include "host/TWPlatformInfo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "host/HostTableAccess.h"

bool TWPlatformInfo::getString(const char* section, const char* name, std::string& value) {
    if (!section || !name) return false;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT value FROM settingsPlatform WHERE section = ? AND name = ?",
                      {archdb::DbValue::text(section), archdb::DbValue::text(name)}, rows, error) != 0)
        return false;
    if (rows.empty() || rows[0][0].isNull()) return false;
    value = rows[0][0].asText();
    return true;
}

bool TWPlatformInfo::getRegInt(const char* section, const char* name, int& value) {
    std::string text;
    if (!getString(section, name, text) || text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}
