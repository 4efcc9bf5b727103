/*
 * Checks that prettyXml puts each tag, text run, declaration and comment on a line of its own,
 * indented by two spaces per open element, and that the indentation is held at kMaxIndentDepth
 * levels however deep the nesting goes. Cut, stray or empty input still prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "XmlPrettyPrint.h"

TEST(XmlPrettyPrint, OneElementALineIndentedByDepth) {
    struct Case {
        const char* xml;
        const char* shown;
    };
    // In the first case, <a> opens at depth 0, <b> at depth 1 (two spaces) and x at depth 2 (four
    // spaces). </b> returns to two spaces, and the self-closing <c/> leaves the depth as it was.
    const Case cases[] = {
        {"<a><b>x</b><c/></a>", "<a>\n  <b>\n    x\n  </b>\n  <c/>\n</a>\n"},
        {"<?xml version=\"1.0\"?><!-- note --><a/>", "<?xml version=\"1.0\"?>\n<!-- note -->\n<a/>\n"},
        {"<a>\n  <b/>\n</a>\n", "<a>\n  <b/>\n</a>\n"},  // white space between elements is dropped
        {"<a><b", "<a>\n<b\n"},                          // a cut text is shown as far as it goes
        {"</a></a><b/>", "</a>\n</a>\n<b/>\n"},          // stray end tags never indent below zero
        {"", ""},
    };
    // The input is streamed with a failure so that the case is named.
    for (const Case& c : cases) EXPECT_EQ(prettyXml(c.xml), c.shown) << c.xml;
}

TEST(XmlPrettyPrint, IndentationStopsGrowingPastItsDepth) {
    std::string xml;
    for (int i = 0; i < kMaxIndentDepth + 3; ++i) xml += "<e>";
    xml += "deep";
    const std::string widest(2 * kMaxIndentDepth, ' ');
    const std::string shown = prettyXml(xml);
    // The last two <e> tags and the text all sit at the widest indentation. Unheld, "deep" would
    // sit at 2 * (kMaxIndentDepth + 3) spaces.
    EXPECT_NE(shown.find("\n" + widest + "<e>\n" + widest + "<e>\n" + widest + "deep\n"), std::string::npos);
    EXPECT_EQ(shown.find(widest + " "), std::string::npos);
}

// Printing was quadratic in the nesting depth: 100,000 levels ran out of memory.
TEST(XmlPrettyPrint, HundredThousandLevelsPrintALineEachWithIndentationStoppingPastItsDepth) {
    constexpr size_t kLevels = 100000;
    std::string deep;
    for (size_t i = 0; i < kLevels; ++i) deep += "<a>";
    for (size_t i = 0; i < kLevels; ++i) deep += "</a>";
    const std::string shown = prettyXml(deep);
    ASSERT_EQ(shown.rfind("<a>\n  <a>\n", 0), 0u) << shown.substr(0, 400);
    size_t lines = 0, widest = 0;
    for (size_t at = 0; at < shown.size();) {
        const size_t end = shown.find('\n', at);
        const size_t ink = shown.find_first_not_of(' ', at);
        widest = std::max(widest, ink - at);
        ++lines;
        at = end + 1;
    }
    // There is no text, so there is one line per <a> and one per </a>.
    EXPECT_EQ(lines, 2 * kLevels);
    EXPECT_EQ(widest, 2u * kMaxIndentDepth);
}
