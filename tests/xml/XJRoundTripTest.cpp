/*
 * Checks that messages survive a write and a read unchanged, and that field access behaves as the
 * writer and reader rely on. A typed suite runs each listed class through a full fill, a partial
 * fill and no fill, handing each message to expectRoundTrip. A parameterised suite sends each of
 * the filler's texts through a label two levels down. Plain tests cover isSet by index, deep
 * copies and reads of unset objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "FieldFiller.h"
#include "RoundTrip.h"
#include "TestMessages.h"
#include "XJMessagePrinter.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/GenericResp.h"
#include "messages/TWGui/GenericResp.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/VUZez/ErrorInfo.h"

namespace {

// Each class listed in DeclaredClasses gets its own run of every typed test below.
template <class T>
class XJRoundTrip : public ::testing::Test {};

using DeclaredClasses =
    ::testing::Types<TWGui::GenericResp, VUZez::ErrorInfo, App::GenericResp, App::GenericArchiveGroupResp,
                     App::CreateStoragePolicyResp, App::CreateStoragePolicyCopyResp,
                     TwEntities::StoragePolicyCopyEntity, TwEntities::UserEntity, TwEntities::LocaleEntity,
                     TwEntities::ProcessingOptions, TwEntities::ProcessingInstructionInfo, XJTest::Leaf,
                     XJTest::Branch, XJTest::Tree, XJTest::Empty>;
TYPED_TEST_SUITE(XJRoundTrip, DeclaredClasses);

TYPED_TEST(XJRoundTrip, EveryFieldSet) {
    TypeParam msg;
    FieldFiller().fill(msg);
    // describe() lists the class's fields, and each must be set after a full fill, so a field the
    // filler misses fails here by name before the round trip could hide it.
    for (const xj::FieldDesc& field : TypeParam::describe())
        EXPECT_TRUE(msg.isSet(field.index)) << field.name;
    expectRoundTrip(msg);
}

TYPED_TEST(XJRoundTrip, EveryOtherFieldSet) {
    TypeParam msg;
    // The true argument gives a partial fill, so the round trip is checked with set and unset
    // fields mixed.
    FieldFiller(true).fill(msg);
    expectRoundTrip(msg);
}

TYPED_TEST(XJRoundTrip, NothingSet) {
    TypeParam msg;
    expectRoundTrip(msg);
    std::string text;
    ASSERT_EQ(msg.serialize(text), 0);
    // With nothing set, the text is only the self-closing root named by kClassName; for
    // XJTest::Tree that is "<Tree/>".
    EXPECT_EQ(text, std::string("<") + TypeParam::kClassName + "/>");
}

// Each text of the filler alone, in a field nested two levels down, so that escaping is checked where
// the writer recurses.
class XJTextRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(XJTextRoundTrip, NestedTextComesBackByteForByte) {
    XJTest::Tree tree;
    // edit() sets the object field best and gives access to it, so the label can be set inside it.
    tree.branches.add().best.edit().label.set(GetParam());
    std::string text;
    ASSERT_EQ(tree.serialize(text), 0);
    XJTest::Tree back;
    std::string err;
    ASSERT_EQ(back.unserialize(text, &err), 0) << err;
    ASSERT_EQ(back.branches.get().size(), 1u);
    EXPECT_EQ(back.branches.get()[0].best.get().label.get(), GetParam());
    // An unset label also reads as "", so isSet tells an empty text that came back apart from one
    // that was lost.
    EXPECT_TRUE(back.branches.get()[0].best.get().label.isSet());
}

INSTANTIATE_TEST_SUITE_P(Texts, XJTextRoundTrip, ::testing::ValuesIn(FieldFiller::kTexts));

TEST(XJMessageFields, IsSetByIndex) {
    XJTest::Tree tree;
    // Setting tail to 0 still counts as set: isSet means assigned, not non-zero.
    tree.tail.set(0);
    EXPECT_TRUE(tree.isSet(7));
    EXPECT_FALSE(tree.isSet(0));
    EXPECT_FALSE(tree.isSet(5));  // no such field
    // edit() alone marks an object field as set, even with nothing inside it changed.
    tree.trunk.edit();
    EXPECT_TRUE(tree.isSet(3));
    tree.trunk.clear();
    EXPECT_FALSE(tree.isSet(3));
}

// Nested objects live apart from their parent; a copy must not share them.
TEST(XJMessageFields, CopiesAreDeep) {
    XJTest::Tree original;
    original.trunk.edit().best.edit().label.set("original");
    original.branches.add().best.edit().number.set(1);
    // Copy construction here, and copy assignment further down; both are checked for shared nested
    // objects.
    XJTest::Tree copy = original;
    copy.trunk.edit().best.edit().label.set("changed");
    copy.branches.edit()[0].best.edit().number.set(2);
    EXPECT_EQ(original.trunk.get().best.get().label.get(), "original");
    EXPECT_EQ(original.branches.get()[0].best.get().number.get(), 1);
    copy = original;
    EXPECT_EQ(copy, original);
    // Clearing the copy's object must leave the original's in place, which would fail if the two
    // shared it.
    copy.trunk.clear();
    EXPECT_TRUE(original.trunk.isSet());
}

TEST(XJMessageFields, UnsetObjectReadsEmpty) {
    const XJTest::Tree tree;
    // get() on an unset object yields an empty object to read through, and reading that way does
    // not set trunk.
    EXPECT_FALSE(tree.trunk.get().best.get().flag.isSet());
    EXPECT_EQ(tree.trunk.get().best.get().label.get(), "");
    EXPECT_FALSE(tree.trunk.isSet());
}

}  // namespace
