/*
 * Tests StringParser's split at one delimiter and the NthDelimiter predicate. getComponents keeps
 * empty components at either end and between adjacent delimiters. It returns nothing for empty
 * text unless a minimum asks for padding, pads with empty components up to the minimum, and
 * ignores a minimum that is already met or negative. Repeated calls on one parser append to the
 * same result. NthDelimiter keeps its count across calls, so one instance serves one scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/StringParser.h"

namespace {

using Texts = std::vector<std::string>;

struct SplitCase {
    const char* text;
    int32_t minimum;
    Texts expected;
    friend void PrintTo(const SplitCase& c, std::ostream* os) {
        *os << "'" << c.text << "' min " << c.minimum;
    }
};

class StringParserSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(StringParserSplitTest, SplitsAtEveryDelimiter) {
    StringParser parser(GetParam().text, ',');
    EXPECT_EQ(parser.getComponents(GetParam().minimum), GetParam().expected)
        << "text '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Texts, StringParserSplitTest,
                         testing::Values(SplitCase{"a,,b", 0, {"a", "", "b"}}, SplitCase{",a", 0, {"", "a"}},
                                         SplitCase{"a,", 0, {"a", ""}}, SplitCase{",", 0, {"", ""}},
                                         SplitCase{"", 0, {}}, SplitCase{"", 3, {"", "", ""}},
                                         SplitCase{"a", 3, {"a", "", ""}},
                                         SplitCase{"a,b,c", 2, {"a", "b", "c"}},
                                         SplitCase{"a b;c", 0, {"a b;c"}}, SplitCase{"a", -2, {"a"}}));

TEST(StringParserTest, EveryCallAppendsItsComponents) {
    StringParser parser("a,b", ',');
    parser.getComponents(0);
    EXPECT_EQ(parser.getComponents(0), (Texts{"a", "b", "a", "b"}));
    // The minimum counts the components of the call, not those kept from earlier calls.
    EXPECT_EQ(parser.getComponents(3), (Texts{"a", "b", "a", "b", "a", "b", ""}));
}

TEST(NthDelimiterTest, PicksOnlyTheNthDelimiter) {
    const std::string text = "x;y;z;";
    // In "x;y;z;" the semicolons stand at offsets 1, 3 and 5, so the third one is at 5 and a
    // fourth is never reached.
    auto third = std::find_if(text.begin(), text.end(), NthDelimiter(3, ';'));
    EXPECT_EQ(third - text.begin(), 5);
    auto fourth = std::find_if(text.begin(), text.end(), NthDelimiter(4, ';'));
    EXPECT_EQ(fourth, text.end());
    // With n of 0 the first character tested matches, here 'x', though it is no delimiter.
    auto any = std::find_if(text.begin(), text.end(), NthDelimiter(0, ';'));
    EXPECT_EQ(any, text.begin());

    NthDelimiter second(2, ';');
    EXPECT_FALSE(second(';'));
    EXPECT_FALSE(second('x'));
    EXPECT_TRUE(second(';'));
    EXPECT_FALSE(second(';'));
}

}  // namespace
