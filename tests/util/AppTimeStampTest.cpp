#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/util/AppTimeStamp.h"

namespace {

// Runs a case in a fixed time zone and puts the process's zone back afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> m_previous;
};

struct DateCase {
    const char* zone;
    tagTIMESTAMP_STRUCT timestamp;
    int64_t expected;
    friend void PrintTo(const DateCase& c, std::ostream* os) {
        *os << c.timestamp.year << "-" << c.timestamp.month << "-" << c.timestamp.day << " " << c.zone;
    }
};

class AppTimeStampTest : public testing::TestWithParam<DateCase> {};

TEST_P(AppTimeStampTest, GivesLocalMidnightOfTheDate) {
    ScopedTimeZone zone(GetParam().zone);
    EXPECT_EQ(AppTimeStampTotime_t(&GetParam().timestamp), GetParam().expected);
}

// The time of day is ignored; summer time is decided for the date (CEST is UTC+2, CET UTC+1).
INSTANTIATE_TEST_SUITE_P(
    Dates, AppTimeStampTest,
    testing::Values(DateCase{"UTC0", {2020, 1, 2, 13, 45, 59, 0}, 1577923200},
                    DateCase{"UTC0", {1970, 1, 1, 0, 0, 0, 0}, 0},
                    DateCase{"CET-1CEST,M3.5.0,M10.5.0/3", {2021, 7, 15, 23, 59, 59, 0}, 1626300000},
                    DateCase{"CET-1CEST,M3.5.0,M10.5.0/3", {2021, 1, 15, 12, 0, 0, 0}, 1610665200}));

TEST(AppTimeStampNullTest, NullGivesMinusOne) { EXPECT_EQ(AppTimeStampTotime_t(nullptr), -1); }

}  // namespace
