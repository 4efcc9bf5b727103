// Client records that go into lists are copied whole: the copy's row, texts and numbers, with heap texts
// of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "managers/CopyRecords.h"
#include "managers/OwnedText.h"

namespace {

// Builds a list element with every kind of member filled: a fixed name array, a heap description
// from copyOwnedText, a flag above 32 bits, std::string texts, numbers and a bool.
ArchGroupCopyListEl_t listedCopy() {
    ArchGroupCopyListEl_t el;
    el.copy.id = 5;
    el.copy.archGroupId = 2;
    twstrcpy(el.copy.name, "Primary", sizeof el.copy.name);
    managers::copyOwnedText(el.copy.description, "first copy");
    el.copy.extendedFlags = 0x100000000LL;
    el.mediaAgentName = "ma1";
    el.mediaAgentId = 3;
    el.libraryName = "lib1";
    el.libraryType = 3;
    el.flag = true;
    el.clientInterface = "10.0.0.1";
    el.id9521 = 8;
    el.text9521 = "linked";
    return el;
}

}  // namespace

// The copy gets its own description pointer, and edits to it stay out of the source. After the
// heap source is destroyed, the copy still reads every value, including its edited "First copy".
TEST(ClientRecordCopy, ListedCopyCarriesRowTextsAndNumbers) {
    auto source = std::make_unique<ArchGroupCopyListEl_t>(listedCopy());
    ArchGroupCopyListEl_t copy(*source);

    ASSERT_NE(copy.copy.description, source->copy.description);
    copy.copy.description[0] = 'F';
    copy.mediaAgentName = "changed";
    EXPECT_STREQ(source->copy.description, "first copy");
    EXPECT_EQ(source->mediaAgentName, "ma1");

    source.reset();
    EXPECT_EQ(copy.copy.id, 5);
    EXPECT_STREQ(copy.copy.name, "Primary");
    EXPECT_STREQ(copy.copy.description, "First copy");
    EXPECT_EQ(copy.copy.extendedFlags, 0x100000000LL);
    EXPECT_EQ(copy.mediaAgentId, 3);
    EXPECT_EQ(copy.libraryName, "lib1");
    EXPECT_EQ(copy.libraryType, 3);
    EXPECT_TRUE(copy.flag);
    EXPECT_EQ(copy.clientInterface, "10.0.0.1");
    EXPECT_EQ(copy.id9521, 8);
    EXPECT_EQ(copy.text9521, "linked");
}

// Twenty push_backs grow the vector of elements. The list copied into kept stays whole after
// result is replaced by an empty one, down to the last element's heap description.
TEST(ClientRecordCopy, CopyListSurvivesGrowthAndItsSource) {
    GetAgroupCopyListRetKH_t result;
    for (int i = 0; i < 20; ++i) {
        ArchGroupCopyListEl_t el = listedCopy();
        el.copy.id = i;
        result.copies.push_back(el);
    }
    GetAgroupCopyListRetKH_t kept = result;
    result = GetAgroupCopyListRetKH_t();
    ASSERT_EQ(kept.copies.size(), 20u);
    EXPECT_EQ(kept.copies[19].copy.id, 19);
    EXPECT_STREQ(kept.copies[19].copy.description, "first copy");
}

// After oldCopy is assigned into newCopy, replacing newCopy's description leaves oldCopy's text
// alone. Likewise, a copied argument record holds its own nested task values.
TEST(ClientRecordCopy, UpdateResultRowsAreIndependent) {
    UpdateArchGroupCopyRet_t result;
    managers::copyOwnedText(result.oldCopy.description, "before");
    result.newCopy = result.oldCopy;
    managers::copyOwnedText(result.newCopy.description, "after");
    EXPECT_STREQ(result.oldCopy.description, "before");

    CreateArchGroupCopyArgs_t args;
    args.task.lastEvent.year = 2024;
    CreateArchGroupCopyArgs_t copied(args);
    copied.task.lastEvent.year = 2025;
    EXPECT_EQ(args.task.lastEvent.year, 2024);
}
