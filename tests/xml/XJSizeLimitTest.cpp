#include <gtest/gtest.h>

#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "TestMessages.h"
#include "xml/MessageParser.h"
#include "xml/XJResult.h"
#include "xml/XMLDecoder.h"

namespace {

// A message of exactly `size` bytes: a tree whose title fills it.
std::string treeOfSize(std::size_t size) {
    const std::string open = "<Tree title=\"", close = "\"/>";
    return open + std::string(size - open.size() - close.size(), 'a') + close;
}

class XJSizeLimit : public DbTest {};

TEST_F(XJSizeLimit, MessageOverTheDefaultLimitIsRefusedBeforeParsing) {
    XJTest::Tree tree;
    tree.id.set(7);
    std::string err;
    EXPECT_EQ(tree.unserialize(treeOfSize(xj::kDefaultMaxMessageSize + 1), &err), xj::kTooLarge);
    EXPECT_EQ(err,
              "the message of 67108865 bytes is larger than the 67108864 bytes a message may have "
              "(platform setting nMaxXmlMessageSize of section Base)");
    EXPECT_EQ(tree.id.get(), 7) << "the message is unchanged";
    EXPECT_FALSE(tree.title.isSet());
}

TEST_F(XJSizeLimit, TheSettingMovesTheLimit) {
    putPlatformSetting("Base", "nMaxXmlMessageSize", "100");
    XJTest::Tree tree;
    std::string err;
    EXPECT_EQ(tree.unserialize(treeOfSize(100), &err), 0) << err;
    EXPECT_EQ(tree.title.get().size(), 100u - 16u);
    EXPECT_EQ(tree.unserialize(treeOfSize(101), &err), xj::kTooLarge);
    EXPECT_NE(err.find("101 bytes is larger than the 100 bytes"), std::string::npos) << err;
    EXPECT_EQ(tree.title.get().size(), 100u - 16u);

    putPlatformSetting("Base", "nMaxXmlMessageSize", "200");
    EXPECT_EQ(tree.unserialize(treeOfSize(101), &err), 0) << err;
}

// The setting is read as every number of the program is: '0100' is a hundred, not 64. One that does not read
// leaves the default bound: '-1' was once the largest number, no bound at all.
TEST_F(XJSizeLimit, TheSettingIsReadWholeOrNotAtAll) {
    putPlatformSetting("Base", "nMaxXmlMessageSize", "0100");
    XJTest::Tree tree;
    std::string err;
    EXPECT_EQ(tree.unserialize(treeOfSize(100), &err), 0) << err;
    EXPECT_EQ(tree.unserialize(treeOfSize(101), &err), xj::kTooLarge);

    const std::string pastTheDefault = treeOfSize(xj::kDefaultMaxMessageSize + 1);
    for (const char* unread : {"-1", "18446744073709551616", "64k"}) {
        putPlatformSetting("Base", "nMaxXmlMessageSize", unread);
        EXPECT_EQ(tree.unserialize(pastTheDefault, &err), xj::kTooLarge) << unread;
        EXPECT_NE(err.find("larger than the 67108864 bytes"), std::string::npos) << unread << ": " << err;
    }
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A tree whose elements nest `levels` deep, the tree the first of them, with `inside` in the deepest: the
// elements below the tree are unknown to it, and skipped.
std::string nestedTree(std::size_t levels, const std::string& inside = "") {
    return "<Tree id=\"2\">" + repeated("<x>", levels - 1) + inside + repeated("</x>", levels - 1) +
           "</Tree>";
}

// An element with `count` attributes, the first of them `first`, the others unknown and empty.
std::string withAttributes(const std::string& element, const std::string& first, std::size_t count) {
    std::string text = "<" + element + " " + first;
    for (std::size_t i = 1; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// The parser holds an entry per open element and an element's whole attribute list before it hands the
// element on: a text beyond the markup's bounds is refused before it parses, by every reader of messages.
TEST_F(XJSizeLimit, MarkupBeyondItsBoundsIsRefusedBeforeParsing) {
    const std::size_t maxDepth = xj::kMaxNestingDepth;
    const std::size_t maxAttributes = xj::kMaxAttributesPerElement;
    struct Case {
        const char* name;
        std::string text;
        int rc;
        std::string reason;  // the start of what the error says
    };
    const std::string deeper = repeated("<x>", maxDepth + 1);
    const Case cases[] = {
        {"nesting at its bound", nestedTree(maxDepth), xj::kOk, ""},
        {"nesting over its bound", nestedTree(maxDepth + 1), xj::kTooLarge,
         "the element <x> is nested 257 levels deep, more than the 256 levels a message may have"},
        {"a tree nested past its bound and never closed", "<Tree>" + deeper, xj::kTooLarge,
         "the element <x> is nested 257 levels deep"},
        {"elements side by side at the bound", nestedTree(maxDepth - 1, repeated("<x></x>", 1000)), xj::kOk,
         ""},
        {"self-closing elements at the bound", nestedTree(maxDepth, repeated("<y/><y a=\"1\"/><y />", 1000)),
         xj::kOk, ""},
        {"a quoted '/>' ends no element", "<Tree>" + repeated("<x v=\"/>\">", maxDepth) + "</Tree>",
         xj::kTooLarge, "the element <x> is nested 257 levels deep"},
        {"a comment holds no element", nestedTree(maxDepth, "<!--" + deeper + "-->"), xj::kOk, ""},
        {"character data holds no element", nestedTree(maxDepth, "<![CDATA[" + deeper + "]]>"), xj::kOk, ""},
        {"a processing instruction holds no element", nestedTree(maxDepth, "<?pi " + deeper + "?>"), xj::kOk,
         ""},
        // A '<' cannot stand in a value: the parser refuses the text, the bound does not.
        {"a value holds no element", nestedTree(maxDepth, "<y v=\"" + deeper + "\"/>"), xj::kMalformedXml,
         "malformed XML"},
        {"attributes at their bound", withAttributes("Tree", "title=\"t\"", maxAttributes), xj::kOk, ""},
        {"attributes over their bound", withAttributes("Tree", "title=\"t\"", maxAttributes + 1),
         xj::kTooLarge, "the element <Tree> has more than the 1024 attributes an element may have"},
        {"single quotes", withAttributes("Tree", "title='t'", maxAttributes + 1), xj::kTooLarge,
         "the element <Tree> has more than the 1024 attributes"},
        {"attributes at their bound on each of two elements",
         "<Tree>" + repeated(withAttributes("branches", "name=\"n\"", maxAttributes), 2) + "</Tree>", xj::kOk,
         ""},
        {"attributes over their bound on an inner element",
         "<Tree>" + withAttributes("branches", "name=\"n\"", maxAttributes + 1) + "</Tree>", xj::kTooLarge,
         "the element <branches> has more than the 1024 attributes"},
    };
    for (const Case& c : cases) {
        std::string err;
        XJTest::Tree tree;
        tree.id.set(7);
        EXPECT_EQ(tree.unserialize(c.text, &err), c.rc) << c.name << ": " << err;
        EXPECT_EQ(err.substr(0, c.reason.size()), c.reason) << c.name;
        if (c.rc != xj::kOk) {
            EXPECT_EQ(tree.id.get(), 7) << c.name << ": the message is unchanged";
            EXPECT_FALSE(tree.title.isSet()) << c.name;
        }
        // A request is read through the same check, made once with its value bound.
        XJTest::Tree request;
        std::string requestErr;
        EXPECT_EQ(XMLDecoder().unSerialize(&request, c.text, &requestErr), c.rc) << c.name;
        EXPECT_EQ(requestErr, err) << c.name;
        std::string checked;
        EXPECT_EQ(XMLDecoder::checkValues(c.text, &checked), c.rc == xj::kTooLarge ? c.rc : xj::kOk)
            << c.name;
        if (c.rc == xj::kTooLarge) EXPECT_EQ(checked, err) << c.name;
    }
}

}  // namespace
