/*
 * Finds where the service pack number starts, after "SP" or else after the first dot, and reads
 * its digits. It then reads the second number after "HPK", else after the next dot, else right
 * where the pack digits stopped.
 */
#include "core/util/SPVersion.h"

#include <algorithm>
#include <limits>

#include "core/util/TrimWhiteSpace.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the digits from pos on, when there are any; pos moves past them. Too large saturates.
bool readDigits(const std::string& text, std::size_t& pos, int32_t& value) {
    const std::size_t start = pos;
    int64_t number = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        // Clamped at each step, so "99999999999" yields 2147483647 instead of wrapping.
        number = std::min<int64_t>(number * 10 + (text[pos] - '0'), std::numeric_limits<int32_t>::max());
    }
    if (pos == start) return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

void ParseSPVersionInfo(std::string version, int32_t& servicePack, int32_t& secondNumber) {
    servicePack = 0;
    secondNumber = 0;
    trimWhiteSpace(version);
    if (version.empty()) return;

    // An "SP" anywhere wins over dots: in "11.0.0 SP20" the pack is 20, not 0.
    std::size_t pos = version.find("SP");
    if (pos != std::string::npos) {
        pos += 2;
    } else {
        pos = version.find('.');
        if (pos == std::string::npos) return;
        ++pos;
    }
    if (pos >= version.size()) return;

    readDigits(version, pos, servicePack);
    // Text that ends right after the pack digits, as in "11 SP16", leaves the second number 0.
    if (pos >= version.size()) return;

    if (const std::size_t hotfix = version.find("HPK"); hotfix != std::string::npos) {
        pos = hotfix + 3;
    } else if (const std::size_t dot = version.find('.', pos); dot != std::string::npos) {
        pos = dot + 1;
    }
    readDigits(version, pos, secondNumber);
    // Any character left that is not '+' or '-' replaces the number. In "SP16a" no digits follow
    // 16, so 'a' (97) - 96 gives 1.
    if (pos < version.size() && version[pos] != '+' && version[pos] != '-') {
        secondNumber = static_cast<unsigned char>(version[pos]) - 96;
    }
}
