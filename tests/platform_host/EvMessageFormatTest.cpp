/*
 * Table-driven tests of EvFormatMessage, which fills printf-style placeholders from a typed
 * ArgumentInfo list, and of EvRenderUnknownMessage. Each case carries a name that PrintTo and the
 * instantiation's name generator use in test output. The cases cover length modifiers including
 * I64, width, precision, positional and star arguments, and a number given for text or text for a
 * number. They also cover missing and extra arguments, %n, and placeholders that are kept as
 * written.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "host/log/EvGetLocText.h"
#include "host/log/EvMessageFormat.h"

namespace {

// The fold calls EvAddArgument once per argument, left to right, so argument indexes follow call
// order.
template <typename... Args>
ArgumentInfo list(const Args&... args) {
    ArgumentInfo result;
    (EvAddArgument(result, args), ...);
    return result;
}

struct FormatCase {
    const char* name;
    const char* format;
    ArgumentInfo args;
    const char* expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class EvMessageFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EvMessageFormatTest, FillsPlaceholdersFromTypedArguments) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(EvFormatMessage(c.format, &c.args), c.expected);
}

const FormatCase kCases[] = {
    {"IntAndText", "Error [%d]: %s", list(-5, "disk full"), "Error [-5]: disk full"},
    {"NegativeIntAsUnsigned", "%u", list(-1), "4294967295"},
    {"UnsignedLongMax", "%lu", list(ULONG_MAX), "18446744073709551615"},
    {"WindowsLengthModifier", "%I64d and %I64u", list(-7LL, 7ULL), "-7 and 7"},
    {"LongLongOnly", "%lld", list(LLONG_MIN), "-9223372036854775808"},
    {"WidthAndLeftAlign", "[%5s][%-5s]", list("ab", "cd"), "[   ab][cd   ]"},
    {"Precision", "%.3s", list("abcdef"), "abc"},
    {"ZeroPaddedHex", "0x%08x", list(0x1234), "0x00001234"},
    {"UpperHex", "%X", list(0xabcU), "ABC"},
    {"Char", "%c%c", list(72, 105), "Hi"},
    {"Positional", "%2$s before %1$s", list("a", "b"), "b before a"},
    {"Percent", "100%% done", list(), "100% done"},
    {"NumberForText", "[%s]", list(42), "[42]"},
    {"UnsignedNumberForText", "[%s]", list(ULONG_MAX), "[18446744073709551615]"},
    {"TextForNumber", "[%d]", list("text"), "[text]"},
    {"MissingArgumentsPrintNothing", "[%s][%d]", list("x"), "[x][]"},
    {"ExtraArgumentsAreIgnored", "[%s]", list("x", "y"), "[x]"},
    {"NullTextIsEmpty", "[%s]", list(static_cast<const char*>(nullptr)), "[]"},
    {"WriteBackPrintsNothing", "a%nb%s", list(1, "c"), "abc"},
    {"StarWidth", "[%*d]", list(4, 7), "[   7]"},
    {"IncompletePlaceholderIsKept", "50%", list(), "50%"},
    {"UnknownConversionIsKept", "%y%s", list("z"), "%yz"},
    {"WideTextConversion", "%ls/%S", list("a", "b"), "a/b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EvMessageFormatTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EvMessageFormat, AHugeWidthIsCappedToTheLargestMessage) {
    const ArgumentInfo args = list(1);
    // However wide the placeholder asks to be, the message stops at 1024 bytes.
    EXPECT_EQ(EvFormatMessage("%999999999d", &args).size(), 1024u);
}

TEST(EvMessageFormat, NoArgumentListPrintsTheTextWithEmptyPlaceholders) {
    EXPECT_EQ(EvFormatMessage("a[%s]b[%d]", nullptr), "a[]b[]");
}

TEST(EvRenderUnknownMessage, ShowsTheHexIdAndEveryArgument) {
    const ArgumentInfo args = list("Policy1", 5, "");
    EXPECT_EQ(EvRenderUnknownMessage(0x2300068e, &args), "0x2300068e [Policy1] [5] []");
    // Ids are printed as eight hex digits, so 0xd0000bf gains a leading zero.
    EXPECT_EQ(EvRenderUnknownMessage(0xd0000bf, nullptr), "0x0d0000bf");
}

}  // namespace
