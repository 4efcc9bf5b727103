/*
 * Tests unicodeToUtf8 and utf8ToUnicode, which return 0 on success and kUnicodeConversionFailed on
 * ill-formed input. Round-trip cases take texts of one- to four-byte characters to UTF-8 and back.
 * The wide strings here hold one code point per wchar_t, though a surrogate pair given to
 * unicodeToUtf8 is also joined into one character. On failure each function leaves its output as
 * it was. The last test sends every scalar value through both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "HexUnits.h"
#include "core/util/UnicodeText.h"

namespace {

struct RoundTripCase {
    std::wstring wide;
    std::string utf8;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << hexUnits(c.utf8); }
};

class UnicodeTextRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(UnicodeTextRoundTripTest, ConvertsBothWays) {
    std::string utf8;
    ASSERT_EQ(unicodeToUtf8(GetParam().wide, utf8), 0);
    EXPECT_EQ(utf8, GetParam().utf8);
    std::wstring wide;
    ASSERT_EQ(utf8ToUnicode(utf8, wide), 0);
    EXPECT_EQ(wide, GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnicodeTextRoundTripTest,
                         testing::Values(RoundTripCase{L"", ""}, RoundTripCase{L"abc", "abc"},
                                         RoundTripCase{L"\u00e9", "\xC3\xA9"},
                                         RoundTripCase{L"\u20ac1",
                                                       "\xE2\x82\xAC"
                                                       "1"},
                                         // Above U+FFFF: one wide character, four bytes, no damage.
                                         RoundTripCase{L"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
                                         RoundTripCase{L"\U0010FFFF", "\xF4\x8F\xBF\xBF"}));

TEST(UnicodeTextTest, WideSurrogatePairIsOneCharacter) {
    std::string utf8;
    // 0xD83D then 0xDE00 is the surrogate pair of U+1F600, so it must give the same four bytes
    // that character gives in the round-trip cases.
    ASSERT_EQ(unicodeToUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, utf8), 0);
    EXPECT_EQ(utf8, "\xF0\x9F\x98\x80");
}

TEST(UnicodeTextTest, Utf8StopsAtEmbeddedNul) {
    std::wstring wide;
    // The length 5 keeps the NUL inside the std::string; the conversion still reports success but
    // ends at it.
    ASSERT_EQ(utf8ToUnicode(std::string("ab\0cd", 5), wide), 0);
    EXPECT_EQ(wide, L"ab");
}

struct FailCase {
    std::string utf8;
    friend void PrintTo(const FailCase& c, std::ostream* os) { *os << hexUnits(c.utf8); }
};

class Utf8ToUnicodeFailureTest : public testing::TestWithParam<FailCase> {};

TEST_P(Utf8ToUnicodeFailureTest, LeavesOutputUnchanged) {
    std::wstring wide = L"kept";
    EXPECT_EQ(utf8ToUnicode(GetParam().utf8, wide), kUnicodeConversionFailed);
    EXPECT_EQ(wide, L"kept");
}

// In order: an overlong form of U+0000, a three-byte sequence cut short, an encoded surrogate, a
// value above U+10FFFF, a lone continuation byte and a four-byte sequence cut short.
INSTANTIATE_TEST_SUITE_P(IllFormed, Utf8ToUnicodeFailureTest,
                         testing::Values(FailCase{"\xC0\x80"}, FailCase{"a\xE2\x82"},
                                         FailCase{"\xED\xA0\x80"}, FailCase{"\xF4\x90\x80\x80"},
                                         FailCase{"\x80"}, FailCase{"\xF0\x9F\x98"}));

struct WideFailCase {
    std::wstring wide;
    friend void PrintTo(const WideFailCase& c, std::ostream* os) { *os << hexUnits(c.wide); }
};

class UnicodeToUtf8FailureTest : public testing::TestWithParam<WideFailCase> {};

TEST_P(UnicodeToUtf8FailureTest, LeavesOutputUnchanged) {
    std::string utf8 = "kept";
    EXPECT_EQ(unicodeToUtf8(GetParam().wide, utf8), kUnicodeConversionFailed);
    EXPECT_EQ(utf8, "kept");
}

// Beyond U+10FFFF, a negative value, a low surrogate with no high one before it, and a high
// surrogate followed by no low one.
INSTANTIATE_TEST_SUITE_P(IllFormed, UnicodeToUtf8FailureTest,
                         testing::Values(WideFailCase{std::wstring{wchar_t(0x110000)}},
                                         WideFailCase{std::wstring{wchar_t(-1)}},
                                         WideFailCase{std::wstring{wchar_t(0xDE00), L'a'}},
                                         WideFailCase{std::wstring{wchar_t(0xD83D), L'a'}},
                                         // At the end of the text as in the middle.
                                         WideFailCase{std::wstring{wchar_t(0xD800)}},
                                         WideFailCase{std::wstring{L'a', wchar_t(0xD83D)}}));

TEST(UnicodeTextTest, EveryScalarValueSurvivesTheRoundTrip) {
    std::wstring all;
    // Starts at 1 because utf8ToUnicode ends at a NUL, and skips U+D800 to U+DFFF, which are no
    // scalar values; that leaves 1,112,063 characters.
    for (wchar_t ch = 1; ch <= 0x10FFFF; ++ch) {
        if (ch < 0xD800 || ch > 0xDFFF) all += ch;
    }
    std::string utf8;
    ASSERT_EQ(unicodeToUtf8(all, utf8), 0);
    std::wstring back;
    ASSERT_EQ(utf8ToUnicode(utf8, back), 0);
    // EXPECT_TRUE reports only the expression on failure, rather than printing two strings of over
    // a million characters each.
    EXPECT_TRUE(back == all);
}

}  // namespace
