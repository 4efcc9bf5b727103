// The copy row struct: deep copies of its heap text, fixed buffers and every number.
#include <gtest/gtest.h>

#include "Db/Tbl/archGroupCopy.h"

namespace {

// Gives every numeric column of the row a value of its own.
void fillNumbers(ArchGroupCopy_t& row, int seed) {
    // Walks the column table by byte offset, so each int column ('i') and each 64-bit column ('b'
    // or 'x') gets a value; columns with any other letter are left as they are.
    for (size_t i = 0; i < ArchGroupCopy_family::columnCount; ++i) {
        const archdb::ColumnDesc& c = ArchGroupCopy_family::columns[i];
        char* at = reinterpret_cast<char*>(&row) + c.offset;
        if (c.letter == 'i') *reinterpret_cast<int*>(at) = seed + static_cast<int>(i);
        // The 64-bit values put the seed above bit 40, so they need more than 32 bits: seed 3 and
        // column 5 give 3 * 2^40 + 5 = 3298534883333.
        if (c.letter == 'b' || c.letter == 'x')
            *reinterpret_cast<long long*>(at) = (1LL << 40) * seed + static_cast<long long>(i);
    }
}

// Checks the same int and 64-bit columns that fillNumbers sets, naming the column on a mismatch.
void expectSameNumbers(const ArchGroupCopy_t& a, const ArchGroupCopy_t& b) {
    for (size_t i = 0; i < ArchGroupCopy_family::columnCount; ++i) {
        const archdb::ColumnDesc& c = ArchGroupCopy_family::columns[i];
        const char* pa = reinterpret_cast<const char*>(&a) + c.offset;
        const char* pb = reinterpret_cast<const char*>(&b) + c.offset;
        if (c.letter == 'i') {
            EXPECT_EQ(*reinterpret_cast<const int*>(pa), *reinterpret_cast<const int*>(pb)) << c.name;
        } else if (c.letter == 'b' || c.letter == 'x') {
            EXPECT_EQ(*reinterpret_cast<const long long*>(pa), *reinterpret_cast<const long long*>(pb))
                << c.name;
        }
    }
}

// Copies s into a new[] buffer of strlen + 1 bytes; the tests put the result in a row's
// description and never delete it themselves.
char* heapText(const char* s) {
    char* p = new char[std::strlen(s) + 1];
    std::strcpy(p, s);
    return p;
}

}  // namespace

TEST(CopyRow, StartsEmpty) {
    ArchGroupCopy_t row;
    EXPECT_EQ(row.id, 0);
    EXPECT_EQ(row.endTime, 0);
    EXPECT_STREQ(row.name, "");
    EXPECT_STREQ(row.DDBLimitExtensionTimeStampEncrypted, "");
    EXPECT_EQ(row.description, nullptr);
}

TEST(CopyRow, CopyConstructorIsDeep) {
    ArchGroupCopy_t source;
    fillNumbers(source, 3);
    const std::string name(256, 'c');
    // snprintf keeps at most the buffer size minus one characters, so the equality check below
    // passes only if name holds all 256 characters plus the terminator.
    std::snprintf(source.name, sizeof source.name, "%s", name.c_str());
    std::snprintf(source.DDBLimitExtensionTimeStampEncrypted,
                  sizeof source.DDBLimitExtensionTimeStampEncrypted, "%s", std::string(2048, 'e').c_str());
    source.description = heapText("copy of the week");

    ArchGroupCopy_t copy(source);
    expectSameNumbers(copy, source);
    EXPECT_EQ(copy.name, name);
    EXPECT_EQ(std::strlen(copy.DDBLimitExtensionTimeStampEncrypted), 2048u);
    ASSERT_NE(copy.description, nullptr);
    // A deep copy holds a different buffer with the same text.
    EXPECT_NE(copy.description, source.description);
    EXPECT_STREQ(copy.description, "copy of the week");
    // Each row frees only its own text: changing one leaves the other alone.
    source.description[0] = 'C';
    EXPECT_STREQ(copy.description, "copy of the week");

    ArchGroupCopy_t empty;
    // Copying a row whose description is null gives null, not an empty string.
    ArchGroupCopy_t emptyCopy(empty);
    EXPECT_EQ(emptyCopy.description, nullptr);
}

TEST(CopyRow, AssignmentReplacesTheHeapText) {
    ArchGroupCopy_t target;
    target.description = heapText("old");
    fillNumbers(target, 1);

    ArchGroupCopy_t withText;
    withText.description = heapText("new");
    fillNumbers(withText, 2);
    // Assignment replaces target's "old" text and all its numbers, which differ in every column
    // because the seeds differ.
    target = withText;
    expectSameNumbers(target, withText);
    ASSERT_NE(target.description, withText.description);
    EXPECT_STREQ(target.description, "new");

    ArchGroupCopy_t withoutText;
    // Assigning a row that has no text leaves the target's description null.
    target = withoutText;
    EXPECT_EQ(target.description, nullptr);

    target.description = heapText("self");
    ArchGroupCopy_t& alias = target;
    // Self-assignment through a reference must leave the text readable and unchanged.
    target = alias;
    EXPECT_STREQ(target.description, "self");
}

TEST(CopyRow, RegistryShowsTimesAsSixtyFourBit) {
    ArchGroupCopy_t2 r;
    std::string schema = r.getStructDef();
    std::vector<std::string> codes;
    // Each code in the definition ends with '|', so splitting at each bar gives one code per
    // column and nothing after the last bar.
    for (size_t start = 0, bar; (bar = schema.find('|', start)) != std::string::npos; start = bar + 1)
        codes.push_back(schema.substr(start, bar - start));
    ASSERT_EQ(codes.size(), 43u);
    // Positions count from 1, so position 43 is the last of the 43 codes.
    for (int position : {9, 12, 37, 43}) EXPECT_EQ(codes[position - 1], "b") << position;
    EXPECT_EQ(schema.find('x'), std::string::npos);
    auto fks = r.getForeignKeyMap();
    EXPECT_EQ(fks.size(), 3u);
    // The copy table's one key to archTask pairs its sealStoreTaskId column with archTask.id.
    EXPECT_EQ(fks["archTask"], (std::map<std::string, std::string>{{"sealStoreTaskId", "id"}}));
}
