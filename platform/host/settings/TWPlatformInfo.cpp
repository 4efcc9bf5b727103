/*
 * Reads one focus's platform settings from settingsPlatformInfo. getString fetches the raw text.
 * readNumber parses that text with readWrittenNumber against the caller's range and logs values it
 * rejects. getRegInt and both getNumber overloads pick the range that fits their width.
 * numberSettingMistake checks a fixed list of number settings the same way without logging, so
 * that a host can refuse to run.
 */
#include "host/settings/TWPlatformInfo.h"

#include <cstdint>

#include "host/envelope/WrittenNumber.h"
#include "host/log/EvDebug.h"
#include "host/settings/HostTableAccess.h"

std::string TWPI_Focus::getFocus() { return "Instance001"; }

TWPlatformInfo::TWPlatformInfo() : m_focus(TWPI_Focus::getFocus()) {}

int TWPlatformInfo::getString(const char* section, const char* key, std::string& value) const {
    // A null section or key reads as a failed read (0), like a missing row.
    if (section == nullptr || key == nullptr) return 0;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query(
            "SELECT value FROM settingsPlatformInfo WHERE focus = ? AND section = ? AND name = ?",
            {archdb::DbValue::text(m_focus), archdb::DbValue::text(section), archdb::DbValue::text(key)},
            rows, error) != 0) {
        // A database failure also yields 0 and writes no log line, so callers cannot tell it from
        // an unset setting.
        return 0;
    }
    if (rows.empty() || rows[0][0].isNull()) return 0;
    value = rows[0][0].asText();
    return 1;
}

int TWPlatformInfo::getRegInt(const char* section, const char* key, int& value) const {
    unsigned long long bits = 0;
    // With a signed range, bits holds a negative as its two's complement, and the cast through
    // long long restores the sign. For example, "-5" gives bits 2^64-5 and then value -5.
    if (readNumber(section, key, INT32_MIN, INT32_MAX, bits) == 0) return 0;
    value = static_cast<int>(static_cast<long long>(bits));
    return 1;
}

int TWPlatformInfo::getNumber(const char* section, const char* key, uint64_t* value) const {
    unsigned long long bits = 0;
    // A null pointer fails before the database is touched.
    if (value == nullptr || readNumber(section, key, 0, UINT64_MAX, bits) == 0) return 0;
    *value = bits;
    return 1;
}

namespace {

// The number settings the system reads, each in the range its reader keeps.
struct NumberSetting {
    const char* section;
    const char* key;
    long long min;
    unsigned long long max;
};
// The ranges are those of the 64-bit and 32-bit getNumber overloads and of getRegInt.
constexpr NumberSetting kNumberSettings[] = {
    {"Base", "nMaxXmlMessageSize", 0, UINT64_MAX},
    {"Base", "nKeelhallClientId", 0, UINT64_MAX},
    {"Base", "nCloudLaptopClient", 0, UINT64_MAX},
    {"Brenvoyer", "sDisableCloudCaching", 0, UINT32_MAX},
    {"~EventManager", "NOSBDestinationVolumeSizeInGB", INT32_MIN, INT32_MAX},
};

}  // namespace

std::string TWPlatformInfo::numberSettingMistake() const {
    for (const NumberSetting& setting : kNumberSettings) {
        std::string text;
        unsigned long long bits = 0;
        // Settings with no row, empty ones and ones that read in range are skipped. Only the first
        // mistaken one is reported, and nothing is logged because readNumber is not used.
        if (getString(setting.section, setting.key, text) == 0 || text.empty() ||
            readWrittenNumber(text, setting.min, setting.max, bits) == WrittenNumber::kOk)
            continue;
        // For example: "the platform setting sDisableCloudCaching of section Brenvoyer takes a
        // number from 0 to 4294967295, not -1".
        return std::string("the platform setting ") + setting.key + " of section " + setting.section +
               " takes a number from " + std::to_string(setting.min) + " to " + std::to_string(setting.max) +
               ", not " + text;
    }
    return "";
}

int TWPlatformInfo::readNumber(const char* section, const char* key, long long min, unsigned long long max,
                               unsigned long long& bits) const {
    std::string text;
    // Empty stored text reads the same as a missing row, and no log line is written.
    if (getString(section, key, text) == 0 || text.empty()) return 0;
    // Read as the host program reads every number ('0100' is a hundred); one that does not read within the
    // caller's range is not read, and said, so the caller keeps its default instead of a wrapped value
    // ('-1' once lifted a bound altogether).
    if (readWrittenNumber(text, min, max, bits) == WrittenNumber::kOk) return 1;
    EvDebug().Error("TWPlatformInfo::readNumber",
                    "The platform setting [%s] of section [%s] takes a number from %lld to %llu, not [%s]; "
                    "it is not read",
                    key, section, min, max, text.c_str());
    return 0;
}

bool TWPlatformInfo::IsCloudLaptopClient() const {
    uint64_t flag = 0;
    // An unreadable value and a value of 0 both mean this is not a cloud laptop client.
    return getNumber("Base", "nCloudLaptopClient", &flag) != 0 && flag != 0;
}
