/*
 * Checks XMLDecoder, which fills a given message from text as the message's own unserialize does,
 * but also holds a request to bounds. The tests cover filling a request header, a failure that
 * leaves the message as it was, a null message, and eight threads initialising and parsing at
 * once. They also cover value and list bounds: a text just over either bound is refused with
 * kTooLarge, and checkValues refuses it too when the value bound is the one passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FieldFiller.h"
#include "TestMessages.h"
#include "XJMessagePrinter.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJResult.h"
#include "xml/XMLDecoder.h"

namespace {

TEST(XMLDecoder, FillsTheRequestHeader) {
    XMLDecoder decoder;
    // initialize returns 0 on success; later tests call unSerialize on decoders never initialised,
    // so reading does not depend on it.
    ASSERT_EQ(decoder.initialize(), 0);
    TwEntities::ProcessingInstructionInfo header;
    std::string err;
    ASSERT_EQ(decoder.unSerialize(&header,
                                  "<ProcessingInstructionInfo><user userId=\"-2\" userName=\"admin\"/>"
                                  "<options optionFlag=\"1\"/></ProcessingInstructionInfo>",
                                  &err),
              0)
        << err;
    // userId -2 checks that a negative value comes through.
    EXPECT_EQ(header.user.get().userId.get(), -2);
    EXPECT_EQ(header.user.get().userName.get(), "admin");
    // locale is absent from the text, so it stays unset.
    EXPECT_FALSE(header.locale.isSet());
    EXPECT_EQ(header.options.get().optionFlag.get(), 1);
}

TEST(XMLDecoder, FailureLeavesTheMessageAndSaysWhy) {
    XMLDecoder decoder;
    TwEntities::ProcessingInstructionInfo header;
    header.locale.edit().localeId.set(3);
    const TwEntities::ProcessingInstructionInfo before = header;
    std::string err;
    EXPECT_EQ(decoder.unSerialize(&header, "<ProcessingInstructionInfo><locale localeId=\"x\"/>", &err),
              xj::kBadValue);
    EXPECT_EQ(header, before);
    EXPECT_NE(err.find("localeId=\"x\""), std::string::npos) << err;
    EXPECT_EQ(decoder.unSerialize(&header, "<ProcessingInstructionInfo/>"), 0);  // no error text wanted
}

TEST(XMLDecoder, NullMessage) {
    XMLDecoder decoder;
    std::string err;
    // A null target gets its own code and still a non-empty reason.
    EXPECT_EQ(decoder.unSerialize(nullptr, "<Tree/>", &err), xj::kNoMessage);
    EXPECT_FALSE(err.empty());
}

// The first initialisation of the parser and the parses themselves race here; each test runs in a
// process of its own, so nothing initialised the parser before.
TEST(XMLDecoder, ThreadsInitialiseAndParseAtOnce) {
    XJTest::Tree original;
    FieldFiller().fill(original);
    std::string text;
    ASSERT_EQ(original.serialize(text), 0);
    // Each thread has its own decoder and its own slot in mismatches, so no two threads write the
    // same element, and join orders those writes before the check.
    constexpr int kThreads = 8;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            XMLDecoder decoder;
            // A failed initialize counts as a mismatch, as does any failed or unequal parse.
            if (decoder.initialize() != 0) ++mismatches[t];
            for (int i = 0; i < 50; ++i) {
                XJTest::Tree tree;
                if (decoder.unSerialize(&tree, text) != 0 || !(tree == original)) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Comparing whole vectors shows which thread failed and how often.
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace

namespace {

// A tree with `branches` branches, and `titleBytes` bytes of title written between `quote`s.
std::string treeText(std::size_t branches, std::size_t titleBytes, char quote = '"') {
    // treeText(2, 3) gives <Tree id="1" title="ttt"> then two <branches name="b"/> and </Tree>;
    // titleBytes sets the value's length and branches the list's count.
    std::string text = "<Tree id=\"1\" title=";
    text += quote + std::string(titleBytes, 't') + quote + ">";
    for (std::size_t i = 0; i < branches; ++i) text += "<branches name=\"b\"/>";
    return text + "</Tree>";
}

TEST(XMLDecoder, HoldsARequestToItsBounds) {
    // The bounds are read from the decoder, while the expected messages spell out 65536 and 10000,
    // so changing a bound also changes those texts.
    const std::size_t maxValue = XMLDecoder::kMaxRequestValueBytes;
    const std::size_t maxItems = XMLDecoder::kMaxRequestListItems;
    struct Case {
        const char* name;
        std::string text;
        int rc;
        std::string reason;  // the start of what the error says
    };
    // Text at each bound must pass and one above must fail. Single quotes and an unterminated
    // value are measured the same way, and quotes inside a comment or CDATA are not taken as
    // values.
    const Case cases[] = {
        {"a value at its bound", treeText(1, maxValue), 0, ""},
        {"a list at its bound", treeText(maxItems, 5), 0, ""},
        {"a value over its bound", treeText(1, maxValue + 1), xj::kTooLarge,
         "the value of attribute title of <Tree> has 65537 bytes, more than the 65536 bytes a value may "
         "have"},
        {"single quotes", treeText(1, maxValue + 1, '\''), xj::kTooLarge,
         "the value of attribute title of <Tree> has 65537"},
        {"a value that never ends", "<Tree title=\"" + std::string(maxValue + 1, 'x'), xj::kTooLarge,
         "the value of attribute title of <Tree> has 65537"},
        {"a list over its bound", treeText(maxItems + 1, 5), xj::kTooLarge,
         "the list <branches> of <Tree> has more than the 10000 items a list may have"},
        // Comments and character data hold no attributes, whatever quotes they have.
        {"a long comment", "<Tree><!-- \"" + std::string(maxValue + 1, 'c') + "\" --></Tree>", 0, ""},
        {"long character data", "<Tree><![CDATA[\"" + std::string(maxValue + 1, 'c') + "\"]]></Tree>", 0, ""},
    };
    for (const Case& c : cases) {
        XJTest::Tree tree;
        std::string err;
        // A fresh decoder for each case, never initialised.
        EXPECT_EQ(XMLDecoder().unSerialize(&tree, c.text, &err), c.rc) << c.name << ": " << err;
        EXPECT_EQ(err.substr(0, c.reason.size()), c.reason) << c.name;
        if (c.rc != 0) {
            // A refused text leaves title unset in the fresh tree: nothing read before the refusal
            // is kept.
            EXPECT_FALSE(tree.title.isSet()) << c.name << ": the message is unchanged";
            std::string checked;
            // checkValues, given only the text, keeps the value bound but not the list bound: it
            // returns kOk for the over-long list and kTooLarge for each refused value.
            EXPECT_EQ(XMLDecoder::checkValues(c.text, &checked),
                      c.name == std::string("a list over its bound") ? xj::kOk : xj::kTooLarge)
                << c.name;
        }
    }
    // Other readers of message texts keep no such bounds.
    XJTest::Tree tree;
    // The message's own unserialize reads a text over both bounds, so they hold only for reads
    // through the decoder.
    EXPECT_EQ(tree.unserialize(treeText(maxItems + 1, maxValue + 1)), 0);
    EXPECT_EQ(tree.branches.get().size(), maxItems + 1);
}

}  // namespace
