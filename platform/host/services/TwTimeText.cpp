#include "host/services/TwTimeText.h"

#include <cstdio>
#include <ctime>

char* TwTime(long long time, char* buffer, int) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) {
        std::snprintf(buffer, kTwTimeTextSize, "%lld", time);
        return buffer;
    }
    std::snprintf(buffer, kTwTimeTextSize, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

char* TwDuration(long long seconds, char* buffer) {
    if (seconds < 0) seconds = 0;
    std::snprintf(buffer, kTwTimeTextSize, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}
