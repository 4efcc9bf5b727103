/*
 * Checks the UTF-8 validator and both converters, table by table. isLegalUTF8 judges one whole
 * sequence of the given length. The converters advance the caller's source and target pointers and
 * report where they stopped, so each case checks the result code, how many input units were
 * consumed and the output written up to the stop. Strict mode refuses surrogates that are encoded
 * or unpaired, while lenient mode writes them as their own values. A full target stops before a
 * character that would not fit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HexUnits.h"
#include "core/util/ConvertUTF.h"

namespace {

using Bytes = std::vector<UTF8>;
using Units = std::vector<UTF16>;

struct LegalCase {
    Bytes bytes;
    bool legal;
    friend void PrintTo(const LegalCase& c, std::ostream* os) { *os << hexUnits(c.bytes); }
};

class IsLegalUTF8Test : public testing::TestWithParam<LegalCase> {};

TEST_P(IsLegalUTF8Test, JudgesOneSequence) {
    const Bytes& bytes = GetParam().bytes;
    EXPECT_EQ(isLegalUTF8(bytes.data(), static_cast<int>(bytes.size())), GetParam().legal)
        << testing::PrintToString(bytes);
}

// Overlong forms such as C0 80 and E0 9F BF, lone or bad continuation bytes, and code points above
// U+10FFFF (F4 90 80 80, an F5 lead) are illegal; F4 8F BF BF, the last code point, is legal.
INSTANTIATE_TEST_SUITE_P(
    Sequences, IsLegalUTF8Test,
    testing::Values(LegalCase{{0x41}, true}, LegalCase{{0xC2, 0x80}, true}, LegalCase{{0xC3, 0xA9}, true},
                    LegalCase{{0xC0, 0x80}, false}, LegalCase{{0xC1, 0xBF}, false}, LegalCase{{0x80}, false},
                    LegalCase{{0xC3, 0x28}, false}, LegalCase{{0xE0, 0xA0, 0x80}, true},
                    LegalCase{{0xE0, 0x9F, 0xBF}, false},
                    // Encoded surrogates pass here; the converter refuses them in strict mode.
                    LegalCase{{0xED, 0xA0, 0x80}, true}, LegalCase{{0xF0, 0x90, 0x80, 0x80}, true},
                    LegalCase{{0xF0, 0x8F, 0xBF, 0xBF}, false}, LegalCase{{0xF4, 0x8F, 0xBF, 0xBF}, true},
                    LegalCase{{0xF4, 0x90, 0x80, 0x80}, false}, LegalCase{{0xF4, 0x20, 0x80, 0x80}, false},
                    LegalCase{{0xF5, 0x80, 0x80, 0x80}, false}, LegalCase{{0xE2, 0x82, 0xC0}, false},
                    LegalCase{{0xF8, 0x88, 0x80, 0x80, 0x80}, false}));

struct ToUtf16Case {
    Bytes bytes;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    Units units;
    friend void PrintTo(const ToUtf16Case& c, std::ostream* os) {
        *os << hexUnits(c.bytes) << (c.flags == strictConversion ? " strict" : " lenient");
    }
};

class ConvertUTF8toUTF16Test : public testing::TestWithParam<ToUtf16Case> {};

TEST_P(ConvertUTF8toUTF16Test, ConvertsOrStopsAtTheFault) {
    const ToUtf16Case& c = GetParam();
    // Eight units leave room for every case, so only the dedicated room test reaches
    // targetExhausted.
    Units target(8, 0);
    const UTF8* source = c.bytes.data();
    UTF16* out = target.data();
    EXPECT_EQ(ConvertUTF8toUTF16(&source, c.bytes.data() + c.bytes.size(), &out,
                                 target.data() + target.size(), c.flags),
              c.result);
    // On an error the source pointer stays at the start of the bad sequence; for 41 C3 28 that is
    // after the 'A', so 1 unit is consumed.
    EXPECT_EQ(static_cast<std::size_t>(source - c.bytes.data()), c.consumed);
    EXPECT_EQ(Units(target.data(), out), c.units);
}

// A sequence cut off at the end reports sourceExhausted with the pointer before it, and a lone FF
// does the same. A stray continuation byte or a code point above U+10FFFF stays sourceIllegal even
// in lenient mode.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ConvertUTF8toUTF16Test,
    testing::Values(
        ToUtf16Case{{0xC3, 0xA9}, strictConversion, conversionOK, 2, {0x00E9}},
        ToUtf16Case{{0xF0, 0x9F, 0x98, 0x80}, strictConversion, conversionOK, 4, {0xD83D, 0xDE00}},
        ToUtf16Case{{0xF4, 0x8F, 0xBF, 0xBF}, strictConversion, conversionOK, 4, {0xDBFF, 0xDFFF}},
        ToUtf16Case{{0xEF, 0xBF, 0xBF}, strictConversion, conversionOK, 3, {0xFFFF}},
        ToUtf16Case{{0xED, 0xA0, 0x80}, strictConversion, sourceIllegal, 0, {}},
        ToUtf16Case{{0xED, 0xA0, 0x80}, lenientConversion, conversionOK, 3, {0xD800}},
        ToUtf16Case{{0xC0, 0x80}, strictConversion, sourceIllegal, 0, {}},
        ToUtf16Case{{0x41, 0xC3, 0x28}, strictConversion, sourceIllegal, 1, {0x41}},
        ToUtf16Case{{0x41, 0x80}, lenientConversion, sourceIllegal, 1, {0x41}},
        ToUtf16Case{{0xF4, 0x90, 0x80, 0x80}, lenientConversion, sourceIllegal, 0, {}},
        ToUtf16Case{{0x41, 0xC3}, strictConversion, sourceExhausted, 1, {0x41}},
        ToUtf16Case{{0xF0, 0x9F, 0x98}, strictConversion, sourceExhausted, 0, {}},
        ToUtf16Case{{0xFF}, strictConversion, sourceExhausted, 0, {}}));

// After 'A' the two-slot target has one slot left, but the four-byte character needs a surrogate
// pair of two units.
TEST(ConvertUTF8toUTF16RoomTest, FullTargetLeavesSourceAtTheCharacter) {
    const Bytes bytes = {0x41, 0xF0, 0x9F, 0x98, 0x80};
    Units target(2, 0);
    const UTF8* source = bytes.data();
    UTF16* out = target.data();
    EXPECT_EQ(ConvertUTF8toUTF16(&source, bytes.data() + bytes.size(), &out, target.data() + target.size(),
                                 strictConversion),
              targetExhausted);
    // The source is left on F0, so a retry with more room restarts at the whole character.
    EXPECT_EQ(source - bytes.data(), 1);
    EXPECT_EQ(out - target.data(), 1);
}

struct ToUtf8Case {
    Units units;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    Bytes bytes;
    friend void PrintTo(const ToUtf8Case& c, std::ostream* os) {
        *os << hexUnits(c.units) << (c.flags == strictConversion ? " strict" : " lenient");
    }
};

class ConvertUTF16toUTF8Test : public testing::TestWithParam<ToUtf8Case> {};

TEST_P(ConvertUTF16toUTF8Test, ConvertsOrStopsAtTheFault) {
    const ToUtf8Case& c = GetParam();
    // Sixteen bytes hold every expected output.
    Bytes target(16, 0);
    const UTF16* source = c.units.data();
    UTF8* out = target.data();
    EXPECT_EQ(ConvertUTF16toUTF8(&source, c.units.data() + c.units.size(), &out,
                                 target.data() + target.size(), c.flags),
              c.result);
    EXPECT_EQ(static_cast<std::size_t>(source - c.units.data()), c.consumed);
    EXPECT_EQ(Bytes(target.data(), out), c.bytes);
}

// An unpaired surrogate, whether a high one at the end or before a non-surrogate, or a low one
// alone, is sourceIllegal in strict mode. Lenient mode writes it as a three-byte sequence of its
// own value; for example, D83D gives ED A0 BD.
INSTANTIATE_TEST_SUITE_P(
    Units, ConvertUTF16toUTF8Test,
    testing::Values(
        ToUtf8Case{{0x0041, 0x00E9}, strictConversion, conversionOK, 2, {0x41, 0xC3, 0xA9}},
        ToUtf8Case{{0x07FF, 0x0800, 0xFFFF},
                   strictConversion,
                   conversionOK,
                   3,
                   {0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
        ToUtf8Case{{0xD83D, 0xDE00}, strictConversion, conversionOK, 2, {0xF0, 0x9F, 0x98, 0x80}},
        // A high surrogate that ends the input is as ill-formed as one in the middle.
        ToUtf8Case{{0x0041, 0xD83D}, strictConversion, sourceIllegal, 1, {0x41}},
        ToUtf8Case{{0xD800}, strictConversion, sourceIllegal, 0, {}},
        ToUtf8Case{{0x0041, 0xD83D}, lenientConversion, conversionOK, 2, {0x41, 0xED, 0xA0, 0xBD}},
        ToUtf8Case{{0xD83D, 0x0041}, strictConversion, sourceIllegal, 0, {}},
        ToUtf8Case{{0xD83D, 0x0041}, lenientConversion, conversionOK, 2, {0xED, 0xA0, 0xBD, 0x41}},
        ToUtf8Case{{0x0041, 0xDE00}, strictConversion, sourceIllegal, 1, {0x41}},
        ToUtf8Case{{0xDE00}, lenientConversion, conversionOK, 1, {0xED, 0xB8, 0x80}}));

TEST(ConvertUTF16toUTF8RoomTest, FullTargetLeavesSourceAtTheCharacter) {
    const Units units = {0x0041, 0xD83D, 0xDE00};
    Bytes target(4, 0);
    const UTF16* source = units.data();
    UTF8* out = target.data();
    EXPECT_EQ(ConvertUTF16toUTF8(&source, units.data() + units.size(), &out, target.data() + target.size(),
                                 strictConversion),
              targetExhausted);
    // After 'A' three bytes remain, but the pair needs four, so the source stops at D83D and only
    // 'A' is written.
    EXPECT_EQ(source - units.data(), 1);
    EXPECT_EQ(out - target.data(), 1);
}

}  // namespace
