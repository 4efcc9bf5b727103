/*
 * Checks BasicConversion in both directions: fromString and fromHexString scan text into flags,
 * integers, reals and characters, while toString and toHexString print them. Each test seeds its
 * target with a value it should not end with, so a call that writes nothing fails the check.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/util/BasicConversion.h"

namespace {

struct BoolCase {
    const char* text;
    bool expected;
    friend void PrintTo(const BoolCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class BasicConversionBoolTest : public testing::TestWithParam<BoolCase> {};

TEST_P(BasicConversionBoolTest, ParsesFlagText) {
    // Starting from the opposite of the expected flag makes a call that leaves the flag untouched
    // fail.
    bool value = !GetParam().expected;
    BasicConversion::fromString(value, GetParam().text);
    EXPECT_EQ(value, GetParam().expected) << "text '" << GetParam().text << "'";
}

// Of these texts, only the empty one, "0x", "0" and lower-case "false" give false; "False", "no",
// "falsey" and " 0" with its leading space all give true.
INSTANTIATE_TEST_SUITE_P(Texts, BasicConversionBoolTest,
                         testing::Values(BoolCase{"", false}, BoolCase{"0x", false}, BoolCase{"0", false},
                                         BoolCase{"false", false}, BoolCase{"False", true},
                                         BoolCase{"no", true}, BoolCase{"1", true}, BoolCase{"falsey", true},
                                         BoolCase{" 0", true}));

TEST(BasicConversionTest, PrintsFixedForms) {
    std::string text = "previous";
    BasicConversion::toString(true, text);
    EXPECT_EQ(text, "1");
    BasicConversion::toString(false, text);
    EXPECT_EQ(text, "0");
    // Hex is printed in lower case with a "0x" prefix and no padding; a signed -1 prints all 16
    // digits of its 64-bit pattern.
    BasicConversion::toHexString(255u, text);
    EXPECT_EQ(text, "0xff");
    BasicConversion::toHexString(-1LL, text);
    EXPECT_EQ(text, "0x" + std::string(16, 'f'));
    BasicConversion::toHexString(static_cast<unsigned short>(0xBEEF), text);
    EXPECT_EQ(text, "0xbeef");
    BasicConversion::toString(-42L, text);
    EXPECT_EQ(text, "-42");
    BasicConversion::toString(1.5f, text);
    EXPECT_EQ(text, "1.500000");
    BasicConversion::toString('x', text);
    EXPECT_EQ(text, "x");
}

TEST(BasicConversionTest, PrintsHugeDoubleCompletely) {
    std::string text;
    BasicConversion::toString(1e300, text);
    ASSERT_GT(text.size(), 300u);
    EXPECT_EQ(text.substr(0, 2), "10");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
    // Fixed notation for 1e300 gives 301 integer digits plus ".000000", so the text is neither cut
    // short nor switched to exponent form.
    EXPECT_EQ(text.size(), 301u + 7u);
}

TEST(BasicConversionTest, UnscannableTextLeavesValue) {
    int value = 17;
    BasicConversion::fromString(value, "abc");
    EXPECT_EQ(value, 17);
    BasicConversion::fromString(value, "");
    EXPECT_EQ(value, 17);
    double real = 2.5;
    BasicConversion::fromString(real, "x1");
    EXPECT_EQ(real, 2.5);
    unsigned int hex = 9;
    BasicConversion::fromHexString(hex, "zz");
    EXPECT_EQ(hex, 9u);
}

TEST(BasicConversionTest, ScansNumbersAndHex) {
    int value = 0;
    // Leading space is skipped, and scanning stops at the first non-digit.
    BasicConversion::fromString(value, " -12abc");
    EXPECT_EQ(value, -12);
    unsigned long long big = 0;
    BasicConversion::fromString(big, "18446744073709551615");
    EXPECT_EQ(big, 18446744073709551615ULL);
    double real = 0;
    BasicConversion::fromString(real, "2.25");
    EXPECT_EQ(real, 2.25);
    unsigned int hex = 0;
    BasicConversion::fromHexString(hex, "0xff");
    EXPECT_EQ(hex, 255u);
    long long signedHex = 0;
    BasicConversion::fromHexString(signedHex, "ffffffffffffffff");
    EXPECT_EQ(signedHex, -1);
    char c = 'z';
    // For a char, empty text gives '\0' and longer text keeps only its first character, whereas
    // empty text leaves a number unchanged.
    BasicConversion::fromString(c, "");
    EXPECT_EQ(c, '\0');
    BasicConversion::fromString(c, "qr");
    EXPECT_EQ(c, 'q');
}

TEST(BasicConversionTest, RoundTripsExtremes) {
    std::string text;
    long long low = INT64_MIN;
    BasicConversion::toString(low, text);
    long long back = 0;
    BasicConversion::fromString(back, text);
    EXPECT_EQ(back, low);
    unsigned long hexValue = 0xDEADBEEFCAFEul;
    BasicConversion::toHexString(hexValue, text);
    unsigned long hexBack = 0;
    BasicConversion::fromHexString(hexBack, text);
    EXPECT_EQ(hexBack, hexValue);
}

}  // namespace
