/*
 * Checks that trimWhiteSpace removes leading and trailing blank, tab, newline, carriage return,
 * vertical tab and form feed in place, leaving inner white space and the bytes of non-ASCII
 * characters as they are; an empty or all-blank text comes out empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "HexUnits.h"
#include "core/util/TrimWhiteSpace.h"

namespace {

struct TrimCase {
    std::string text;
    std::string expected;
    // hexUnits keeps control characters readable in failure output.
    friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << hexUnits(c.text); }
};

class TrimWhiteSpaceTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpaceTest, RemovesOuterWhiteSpaceOnly) {
    std::string text = GetParam().text;
    trimWhiteSpace(text);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimWhiteSpaceTest,
                         testing::Values(TrimCase{"  a b \t\n", "a b"}, TrimCase{"   ", ""}, TrimCase{"", ""},
                                         TrimCase{"\r\va\f", "a"}, TrimCase{"x", "x"},
                                         // The bytes of U+00A0 and of an accented letter are no white space.
                                         TrimCase{"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
                                         TrimCase{" \xC3\xA9 ", "\xC3\xA9"}));

}  // namespace
