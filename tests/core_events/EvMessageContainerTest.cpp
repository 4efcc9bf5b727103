/*
 * Checks the value semantics of EvMessageContainer: a fresh one is empty, arguments chain in
 * order, SetMessageID clears arguments only on request, and copy, assignment, pass-by-value and
 * Clear carry or reset the message id, second header value, four entity values and arguments
 * together. filled() sets every one of those parts so each test sees them all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/events/EvMessageContainer.h"

namespace {

// Counts are asserted before the loop so it never indexes past the shorter argument list; every
// argument is compared by type, unsigned bits and text.
void expectSameContent(const EvMessageContainer& a, const EvMessageContainer& b) {
    EXPECT_EQ(a.GetMessageID(), b.GetMessageID());
    EXPECT_EQ(a.GetSecondHeaderValue(), b.GetSecondHeaderValue());
    EXPECT_EQ(a.GetEntities().values, b.GetEntities().values);
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (std::size_t i = 0; i < a.GetCount(); ++i) {
        EXPECT_EQ(a.GetType(i), b.GetType(i)) << i;
        EXPECT_EQ(a.GetUnsigned(i), b.GetUnsigned(i)) << i;
        EXPECT_EQ(a.GetText(i), b.GetText(i)) << i;
    }
}

EvMessageContainer filled() {
    EvMessageContainer message;
    message.SetMessageID(0x55000003, true);
    message << "Policy1" << 7 << ULONG_MAX;
    message.SetSecondHeaderValue(11);
    message.GetEntities().values = {1, 2, 3, 4};
    return message;
}

TEST(EvMessageContainer, AFreshContainerIsEmpty) {
    const EvMessageContainer message;
    EXPECT_EQ(message.GetMessageID(), 0);
    EXPECT_EQ(message.GetCount(), 0u);
    EXPECT_EQ(message.GetSecondHeaderValue(), 0);
    EXPECT_EQ(message.GetEntities().values, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // The container itself is its ArgumentInfo, so GetArguments hands out its own address.
    EXPECT_EQ(message.GetArguments(), static_cast<const ArgumentInfo*>(&message));
}

TEST(EvMessageContainer, ArgumentsChainInPlaceholderOrder) {
    EvMessageContainer message;
    message << "Policy1"
            << "Copy2" << 3;
    ASSERT_EQ(message.GetCount(), 3u);
    EXPECT_EQ(message.GetText(0), "Policy1");
    EXPECT_EQ(message.GetText(1), "Copy2");
    EXPECT_EQ(message.GetSigned(2), 3);
}

TEST(EvMessageContainer, SetMessageIdEmptiesTheArgumentsOnlyWhenAsked) {
    EvMessageContainer message = filled();
    message.SetMessageID(0x55000004, false);
    EXPECT_EQ(message.GetMessageID(), 0x55000004);
    EXPECT_EQ(message.GetCount(), 3u);

    // Clearing with true empties only the arguments; the second header value and entities from
    // filled() remain.
    message.SetMessageID(0x55000005, true);
    EXPECT_EQ(message.GetMessageID(), 0x55000005);
    EXPECT_EQ(message.GetCount(), 0u);
    EXPECT_EQ(message.GetSecondHeaderValue(), 11);
    EXPECT_EQ(message.GetEntities().values[3], 4);
}

TEST(EvMessageContainer, ACopyHasTheSameContentAndIsIndependent) {
    const EvMessageContainer source = filled();
    EvMessageContainer copy(source);
    expectSameContent(copy, source);

    // Changing each part of the copy must leave the source untouched.
    copy << "extra";
    copy.SetMessageID(0x55000009, false);
    copy.GetEntities().values[0] = 99;
    EXPECT_EQ(source.GetCount(), 3u);
    EXPECT_EQ(source.GetMessageID(), 0x55000003);
    EXPECT_EQ(source.GetEntities().values[0], 1);
}

TEST(EvMessageContainer, AssignmentReplacesEverything) {
    EvMessageContainer target;
    target.SetMessageID(0x23000001, true);
    target << "old"
           << "older";
    target.SetSecondHeaderValue(5);
    const EvMessageContainer source = filled();
    target = source;
    expectSameContent(target, source);
}

TEST(EvMessageContainer, SelfAssignmentKeepsTheContent) {
    EvMessageContainer message = filled();
    const EvMessageContainer before = message;
    EvMessageContainer& alias = message;
    // Assigning through a reference makes this a real self-assignment.
    message = alias;
    expectSameContent(message, before);
}

TEST(EvMessageContainer, APassedByValueCopyCarriesTheParameter) {
    const EvMessageContainer message = filled();
    auto receive = [](EvMessageContainer parameter) { return parameter; };
    expectSameContent(receive(message), message);
}

TEST(EvMessageContainer, ATextFromATemporaryStaysReadable) {
    EvMessageContainer message;
    // The std::string is destroyed at the end of this statement, so the container has to hold its
    // own copy of the text; the new string below may reuse the freed memory.
    message << std::string("built ").append("on the fly").c_str();
    std::string overwrite(100, 'z');
    EXPECT_EQ(message.GetText(0), "built on the fly");
}

TEST(EvMessageContainer, ClearReturnsToTheConstructedState) {
    EvMessageContainer message = filled();
    message.Clear();
    expectSameContent(message, EvMessageContainer());
}

}  // namespace
