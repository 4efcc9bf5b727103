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
    ASSERT_EQ(decoder.initialize(), 0);
    TwEntities::ProcessingInstructionInfo header;
    std::string err;
    ASSERT_EQ(decoder.unSerialize(&header,
                                  "<ProcessingInstructionInfo><user userId=\"-2\" userName=\"admin\"/>"
                                  "<options optionFlag=\"1\"/></ProcessingInstructionInfo>",
                                  &err),
              0)
        << err;
    EXPECT_EQ(header.user.get().userId.get(), -2);
    EXPECT_EQ(header.user.get().userName.get(), "admin");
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
    constexpr int kThreads = 8;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            XMLDecoder decoder;
            if (decoder.initialize() != 0) ++mismatches[t];
            for (int i = 0; i < 50; ++i) {
                XJTest::Tree tree;
                if (decoder.unSerialize(&tree, text) != 0 || !(tree == original)) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
