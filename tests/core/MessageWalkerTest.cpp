/*
 * Checks how MessageWalker walks the records of a MessageInfo envelope's record area. It copies
 * each value into a caller buffer, or points into the area when there is no buffer, and it stops
 * at the declared count, at a value longer than the buffer, or at a record that runs past the
 * area. Each parameterized case builds records with fill, can overwrite the count or the last
 * length, then walks with getFirst and getNext. It checks every id, value, terminator and the
 * guard bytes after the buffer. The plain tests cover calls before getFirst, a zero buffer size, a
 * network-order walk without a buffer, and setBuffer zero-filling.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/MessageWalker.h"
#include "host/envelope/EvReturnData.h"
#include "host/envelope/MessageInfo.h"

namespace {

// Guard bytes follow the buffer in storage, so a write past bufferSize changes a byte that no
// longer equals kGuardByte.
constexpr size_t kGuard = 16;
constexpr unsigned char kGuardByte = 0xab;

struct WalkCase {
    const char* name;
    uint64_t handle;
    std::vector<uint32_t> lengths;  // records of these value lengths
    int declaredCount;              // -1: the number of records
    // The capacity given to setBuffer. A value of exactly this length is still yielded (4104 into
    // 4104), and one byte more ends the walk.
    size_t bufferSize;
    size_t areaLength;                     // 0: the whole record area
    uint32_t lastClaimedLength;            // non-zero: the last record's length field says this
    std::vector<uint32_t> expectedValues;  // lengths of the values the walk yields, in order
    unsigned long expectedLocale;
};

// The bytes depend on the record index as well as the length, so a value copied from the wrong
// record fails the comparison. For example, length 3 at record 1 gives "bcd".
std::vector<unsigned char> pattern(uint32_t length, size_t record) {
    std::vector<unsigned char> v(length);
    for (uint32_t i = 0; i < length; ++i) v[i] = static_cast<unsigned char>('a' + (i + record) % 26);
    return v;
}

// Fills the envelope and returns the byte offset of the last record inside the record area.
size_t fill(MessageInfo& info, const WalkCase& c) {
    info.setRequestHandle(c.handle);
    size_t offset = 0, last = 0;
    for (size_t r = 0; r < c.lengths.size(); ++r) {
        auto value = pattern(c.lengths[r], r);
        EXPECT_TRUE(info.appendRecord(static_cast<uint32_t>(100 + r), value.data(), c.lengths[r]));
        // Kept before offset advances, so after the loop it holds the start of the final record.
        last = offset;
        // Each record takes 8 header bytes (id, then the length at +4) plus its value, with no
        // padding. Records of 10 and 100 therefore start at 0 and 18.
        offset += 8 + c.lengths[r];
    }
    // Overwrites the length field after the append, so the header claims bytes that were never
    // written. With records 10 and 100 and a claim of 200, the last record would end at
    // 18+8+200=226, past an area of 126.
    if (c.lastClaimedLength) std::memcpy(info.recordArea() + last + 4, &c.lastClaimedLength, 4);
    // Rewrites the 32-bit field at offset 12, which the cases expect info.recordCount() to report.
    // Count 0 with two records yields nothing.
    if (c.declaredCount >= 0) info.setField32(12, static_cast<uint32_t>(c.declaredCount));
    return last;
}

class MessageWalkerCases : public ::testing::TestWithParam<WalkCase> {};

}  // namespace

TEST_P(MessageWalkerCases, YieldsTheRecordsItMayAndStops) {
    const WalkCase& c = GetParam();
    MessageInfo info;
    fill(info, c);
    // Every byte starts as kGuardByte, so the check below can see both the terminator and any
    // overrun.
    std::vector<unsigned char> storage(c.bufferSize + kGuard, kGuardByte);
    MessageWalker walker;
    // An areaLength of 0 means the full kRecordAreaSize. A shorter length lets a case end the area
    // inside a record, as in 8+10+5, which cuts the second header.
    walker.setBuffer(info.recordArea(), c.areaLength ? c.areaLength : MessageInfo::kRecordAreaSize,
                     storage.data(), c.bufferSize, info.recordCount(), false);

    std::vector<uint32_t> yielded;
    uint32_t id = 0, length = 0;
    // Every value lands at the start of storage, as the next line asserts. Each getNext overwrites
    // the previous value, so it is checked before advancing.
    for (char* v = walker.getFirst(&id, &length); v; v = walker.getNext(&id, &length)) {
        const size_t r = yielded.size();
        ASSERT_EQ(reinterpret_cast<unsigned char*>(v), storage.data());
        EXPECT_EQ(id, 100 + r);
        auto expected = pattern(length, r);
        EXPECT_EQ(std::string(v, length), std::string(expected.begin(), expected.end())) << "record " << r;
        // A NUL follows the value only when one more byte fits. A value of exactly bufferSize
        // fills the buffer with no terminator.
        if (length < c.bufferSize) {
            EXPECT_EQ(storage[length], 0) << "record " << r << " is not terminated";
        }
        yielded.push_back(length);
        // Stops a walk that yields more records than were written instead of looping on.
        ASSERT_LE(yielded.size(), c.lengths.size());
    }
    EXPECT_EQ(yielded, c.expectedValues);
    EXPECT_EQ(walker.getNext(&id, &length), nullptr) << "the walk stays over";
    for (size_t i = c.bufferSize; i < storage.size(); ++i)
        ASSERT_EQ(storage[i], kGuardByte) << "wrote past the buffer";
    // The locale is the top 16 bits of the handle, read unsigned. (9<<48)|low bits gives 9, and
    // 0xffff000000000001 gives 65535, not -1, even through the signed cast.
    EXPECT_EQ(EvReturnData::returnLocaleId(static_cast<long long>(info.requestHandle())), c.expectedLocale);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Walk, MessageWalkerCases,
    ::testing::Values(
        WalkCase{"CountZeroYieldsNothingThoughRecordsFollow", 0, {5, 6}, 0, 4104, 0, 0, {}, 0},
        WalkCase{"ThreeOfThree", 0, {3, 0, 7}, -1, 4104, 0, 0, {3, 0, 7}, 0},
        WalkCase{"CountBelowRecordsStopsAtCount", 0, {3, 4, 5}, 2, 4104, 0, 0, {3, 4}, 0},
        WalkCase{"Value4103IsTerminated", 0, {4103, 2}, -1, 4104, 0, 0, {4103, 2}, 0},
        WalkCase{"Value4104IsWholeWithoutTerminator", 0, {4104, 2}, -1, 4104, 0, 0, {4104, 2}, 0},
        WalkCase{"Value4105EndsTheWalk", 0, {1, 4105, 2}, -1, 4104, 0, 0, {1}, 0},
        WalkCase{"Buffer1024TakesAWhole1024ByteValue", 0, {1024, 9}, -1, 1024, 0, 0, {1024, 9}, 0},
        WalkCase{"Buffer1024RefusesMore", 0, {1025}, -1, 1024, 0, 0, {}, 0},
        WalkCase{"LengthRunningPastTheAreaEndsTheWalk", 0, {10, 100}, -1, 4104, 8 + 10 + 8 + 100, 200, {10}, 0},
        WalkCase{"AreaEndingInsideARecordHeader", 0, {10, 4}, -1, 4104, 8 + 10 + 5, 0, {10}, 0},
        WalkCase{"LocaleFromTheTop16Bits", (9ull << 48) | 0x0000ffffffffffffull, {1}, -1, 4104, 0, 0, {1}, 9},
        WalkCase{"LocaleIsUnsigned", 0xffff000000000001ull, {}, -1, 4104, 0, 0, {}, 65535}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(MessageWalker, NothingBeforeGetFirstOrWithoutBufferSize) {
    MessageInfo info;
    const char v[] = "abc";
    ASSERT_TRUE(info.appendRecord(1, v, 3));
    char buffer[16];
    MessageWalker walker;
    uint32_t id = 0, length = 0;
    // A default-constructed walker has no area, so getNext yields nothing.
    EXPECT_EQ(walker.getNext(&id, &length), nullptr) << "an unset walker";
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer, 1, false);
    // getNext needs a walk begun by getFirst, even after setBuffer.
    EXPECT_EQ(walker.getNext(&id, &length), nullptr) << "getNext before getFirst";
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, 0, 1, false);
    EXPECT_EQ(walker.getFirst(&id, &length), nullptr) << "buffer size 0";
}

TEST(MessageWalker, WithoutABufferPointsIntoTheAreaAndReadsNetworkOrder) {
    // The id 7 and length 3 are stored big-endian, and the final true passed to setBuffer has them
    // read that way.
    unsigned char area[8 + 3] = {0, 0, 0, 7, 0, 0, 0, 3, 'x', 'y', 'z'};
    MessageWalker walker;
    // A null buffer makes getFirst return a pointer into the area itself, 8 bytes in, past the
    // header.
    walker.setBuffer(area, sizeof area, nullptr, 4104, 1, true);
    uint32_t id = 0, length = 0;
    char* v = walker.getFirst(&id, &length);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(v), area + 8);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(length, 3u);
    // Null out-pointers are accepted. After the only record the walk is over.
    EXPECT_EQ(walker.getNext(nullptr, nullptr), nullptr);
    EXPECT_NE(walker.getFirst(nullptr, nullptr), nullptr) << "getFirst restarts the walk";
}

TEST(MessageWalker, SetBufferZeroFillsTheBuffer) {
    std::vector<unsigned char> buffer(64, 0x5a);
    MessageWalker walker;
    // The buffer is zeroed even with a null, zero-length area.
    walker.setBuffer(nullptr, 0, buffer.data(), buffer.size(), 0, false);
    for (unsigned char b : buffer) ASSERT_EQ(b, 0);
}
