/*
 * Checks ArgumentInfo, the list of typed log arguments. AddArgument must copy each value when it
 * is added, unknown type tags must be refused, and copies, Append and Clear must behave as
 * independent lists. Applying the little-endian conversion twice must give the values back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/log/ArgumentInfo.h"

namespace {

TEST(ArgumentInfo, CopiesEachValueAtOnceWithItsWidth) {
    ArgumentInfo args;
    int narrow = -7;
    unsigned int unsignedNarrow = 0xfffffff0u;
    long long wide = -9000000000LL;
    std::string text = "temporary";
    args.AddArgument(&narrow, EV_ARG_INT);
    args.AddArgument(&unsignedNarrow, EV_ARG_UINT);
    args.AddArgument(&wide, EV_ARG_LONGLONG);
    args.AddArgument(text.c_str(), EV_ARG_STRING);
    // The sources change after they are added, and the string grows enough that its old buffer may
    // be freed, so the reads below pass only if the list holds copies.
    narrow = 1;
    wide = 2;
    text.assign("changed and long enough to reallocate the buffer of the string");

    ASSERT_EQ(args.GetCount(), 4u);
    EXPECT_EQ(args.GetSigned(0), -7);
    EXPECT_EQ(args.GetUnsigned(1), 0xfffffff0u);
    EXPECT_EQ(args.GetSigned(2), -9000000000LL);
    EXPECT_EQ(args.GetText(3), "temporary");
}

TEST(ArgumentInfo, AnUnknownTagAddsNothingAndANullTextIsEmpty) {
    ArgumentInfo args;
    int value = 1;
    // Tags 4 and 12 are refused with -1 and add no entry. A null text is accepted and reads back
    // as empty, which makes the count 1.
    EXPECT_EQ(args.AddArgument(&value, 4), -1);
    EXPECT_EQ(args.AddArgument(&value, 12), -1);
    EXPECT_EQ(args.AddArgument(nullptr, EV_ARG_STRING), 0);
    ASSERT_EQ(args.GetCount(), 1u);
    EXPECT_EQ(args.GetText(0), "");
}

TEST(ArgumentInfo, CopiesAreIndependentAndClearEmpties) {
    ArgumentInfo source;
    source.AddArgument("a", EV_ARG_STRING);
    ArgumentInfo copy = source;
    copy.AddArgument("b", EV_ARG_STRING);
    EXPECT_EQ(source.GetCount(), 1u);
    EXPECT_EQ(copy.GetCount(), 2u);
    // Append adds the source's single entry after the copy's two, so it lands at index 2.
    copy.Append(source);
    EXPECT_EQ(copy.GetText(2), "a");
    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0u);
    // After Clear, reading the type at index 0 gives 0 rather than failing.
    EXPECT_EQ(copy.GetType(0), 0);
}

TEST(ArgumentInfo, LittleEndianConversionIsItsOwnInverse) {
    ArgumentInfo args;
    const int narrow = 0x01020304;
    const unsigned long wide = 0x0102030405060708UL;
    args.AddArgument(&narrow, EV_ARG_INT);
    args.AddArgument(&wide, EV_ARG_ULONG);
    args.AddArgument("t", EV_ARG_STRING);
    // Each number has distinct bytes, so a pass that lost or reordered bytes would not round-trip.
    // The text entry must also survive both passes.
    const ArgumentInfo twice = args.WithLittleEndianValues().WithLittleEndianValues();
    EXPECT_EQ(twice.GetSigned(0), narrow);
    EXPECT_EQ(twice.GetUnsigned(1), wide);
    EXPECT_EQ(twice.GetText(2), "t");
}

}  // namespace
