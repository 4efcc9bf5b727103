#include "host/services/TwTimeText.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Two digits of 0 to 99, as "%02d" prints them.
char* twoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

}  // namespace

// Job lists print thousands of these: the usual years are written digit by digit, exactly as the format
// that prints the others would.
char* TwTime(long long time, char* buffer, int) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) {
        std::snprintf(buffer, kTwTimeTextSize, "%lld", time);
        return buffer;
    }
    const long long year = parts.tm_year + 1900LL;
    if (year < 0 || year > 9999) {
        std::snprintf(buffer, kTwTimeTextSize, "%04lld-%02d-%02d %02d:%02d:%02d", year, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
        return buffer;
    }
    char* p = twoDigits(buffer, static_cast<int>(year / 100));
    p = twoDigits(p, static_cast<int>(year % 100));
    *p++ = '-';
    p = twoDigits(p, parts.tm_mon + 1);
    *p++ = '-';
    p = twoDigits(p, parts.tm_mday);
    *p++ = ' ';
    p = twoDigits(p, parts.tm_hour);
    *p++ = ':';
    p = twoDigits(p, parts.tm_min);
    *p++ = ':';
    p = twoDigits(p, parts.tm_sec);
    *p = '\0';
    return buffer;
}

char* TwDuration(long long seconds, char* buffer) {
    if (seconds < 0) seconds = 0;
    // Hours without limit, then minutes and seconds of two digits each: "%lld:%02lld:%02lld".
    char* p = std::to_chars(buffer, buffer + kTwTimeTextSize - 7, seconds / 3600).ptr;
    *p++ = ':';
    p = twoDigits(p, static_cast<int>(seconds / 60 % 60));
    *p++ = ':';
    p = twoDigits(p, static_cast<int>(seconds % 60));
    *p = '\0';
    return buffer;
}
