// The job lists' time and duration texts: the usual years and the edges, each as "%04d-%02d-%02d
// %02d:%02d:%02d" and "%lld:%02lld:%02lld" print them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/services/TwTimeText.h"

namespace {

TEST(TwTimeText, TimesPrintInUtcWhateverTheirYear) {
    const struct {
        long long time;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1700000000, "2023-11-14 22:13:20"},
        {-1, "1969-12-31 23:59:59"},
        {253402300799LL, "9999-12-31 23:59:59"},
        {253402300800LL, "10000-01-01 00:00:00"},
        {-62167219201LL, "-001-12-31 23:59:59"},
        {LLONG_MAX, "9223372036854775807"},  // no calendar date: the number itself
    };
    for (const auto& c : cases) {
        char buffer[kTwTimeTextSize];
        EXPECT_EQ(std::string(TwTime(c.time, buffer, 0)), c.text) << c.time;
    }
}

TEST(TwTimeText, DurationsPrintHoursWithoutLimit) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {-5, "0:00:00"},   {0, "0:00:00"},        {59, "0:00:59"},
        {3661, "1:01:01"}, {360061, "100:01:01"}, {LLONG_MAX, "2562047788015215:30:07"},
    };
    for (const auto& c : cases) {
        char buffer[kTwTimeTextSize];
        EXPECT_EQ(std::string(TwDuration(c.seconds, buffer)), c.text) << c.seconds;
    }
}

}  // namespace
