/*
 * Checks ParseSPVersionInfo, which reads a service pack number and a second number from version
 * text. Both outputs start at -7, so every case shows that each one is written, with 0 when
 * nothing is found.
 */
#include <gtest/gtest.h>

#include "core/util/SPVersion.h"

namespace {

struct VersionCase {
    const char* text;
    int32_t servicePack;
    int32_t secondNumber;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class ParseSPVersionInfoTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ParseSPVersionInfoTest, ReadsServicePackAndSecondNumber) {
    int32_t servicePack = -7;
    int32_t secondNumber = -7;
    ParseSPVersionInfo(GetParam().text, servicePack, secondNumber);
    EXPECT_EQ(servicePack, GetParam().servicePack) << "text '" << GetParam().text << "'";
    EXPECT_EQ(secondNumber, GetParam().secondNumber) << "text '" << GetParam().text << "'";
}

// The second number comes from HPK, from a letter after the pack counted from a as 1 (so "SPx"
// gives 24 even with no pack number), or from a number after a dot. "11.26" reads 26 as the pack,
// and a pack too large for int32 is held at its maximum.
INSTANTIATE_TEST_SUITE_P(Texts, ParseSPVersionInfoTest,
                         testing::Values(VersionCase{"11 SP16", 16, 0},
                                         VersionCase{"11.0.0 SP20 HPK5", 20, 5}, VersionCase{"SP16a", 16, 1},
                                         VersionCase{"SP16b", 16, 2}, VersionCase{"SP20.24+", 20, 24},
                                         VersionCase{"SP20-", 20, 0}, VersionCase{"", 0, 0},
                                         VersionCase{"   ", 0, 0}, VersionCase{"  11 SP7  ", 7, 0},
                                         VersionCase{"11.26", 26, 0}, VersionCase{"11.26.3", 26, 3},
                                         VersionCase{"11", 0, 0}, VersionCase{"SP", 0, 0},
                                         VersionCase{"11 SP", 0, 0}, VersionCase{"SPx", 0, 24},
                                         VersionCase{"SP99999999999", 2147483647, 0}));

}  // namespace
