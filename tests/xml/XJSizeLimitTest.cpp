#include <gtest/gtest.h>

#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "TestMessages.h"
#include "xml/MessageParser.h"
#include "xml/XJResult.h"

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

}  // namespace
