/*
 * Checks the record-list text format that the host program turns into a message: parseRecordList
 * fills a MessageInfo, and a MessageWalker reads its record area back to show each typed value
 * arrived intact. Malformed or out-of-range numbers are refused with an error naming the line. A
 * leading zero is decimal, and hex bytes are strict digit pairs. It also checks describeReplies,
 * which renders the frames that EvArchMgr and sendResponse write to a COdSocket and refuses
 * truncated bytes or error items too short for their message id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/EvArchMgr.h"
#include "core/MessageWalker.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"
#include "host/envelope/ReplyFrames.h"

// Only lines that start with '#', after optional blanks, are comments: the '#1' inside the text
// value stays part of that value.
TEST(RecordList, BuildsTheMessageAWalkerReadsBack) {
    MessageInfo info;
    std::string error;
    ASSERT_EQ(parseRecordList("# a policy change\n"
                              "handle 0x77\n"
                              "locale 9\n"
                              "field 8 5\n"
                              "record 8010 int -3\n"
                              "record 8011 int64 5000000000\n"
                              "  # a comment line\n"
                              "record 4001 text Daily backups #1\n"
                              "record 9000 hex 01ff\n",
                              info, error),
              0)
        << error;
    // The locale goes into the top 16 bits of the request handle: (9 << 48) | 0x77.
    EXPECT_EQ(info.requestHandle(), (9ull << 48) | 0x77);
    EXPECT_EQ(info.field32(8), 5u);
    // Handle, locale, field and comment lines are not records, so only the four record lines
    // count.
    EXPECT_EQ(info.recordCount(), 4u);

    // The walker reads from the message's record area, and this stack array is the second buffer
    // it is given.
    char buffer[4104];
    MessageWalker walker;
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer,
                     info.recordCount(), false);
    uint32_t id = 0, length = 0;
    char* v = walker.getFirst(&id, &length);
    ASSERT_NE(v, nullptr);
    int32_t i32;
    // The value pointer may not be aligned for int32_t, so the bytes are copied rather than cast.
    std::memcpy(&i32, v, 4);
    EXPECT_EQ(id, 8010u);
    EXPECT_EQ(i32, -3);
    v = walker.getNext(&id, &length);
    long long i64;
    std::memcpy(&i64, v, 8);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(i64, 5000000000ll);
    v = walker.getNext(&id, &length);
    // EXPECT_STREQ reads up to a NUL, so this also checks that the text value arrives terminated.
    EXPECT_STREQ(v, "Daily backups #1");
    v = walker.getNext(&id, &length);
    // The hex value 01ff is two bytes, 0x01 and 0xff.
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(static_cast<unsigned char>(v[1]), 0xff);
    // After the fourth record the walker has nothing left and returns nullptr.
    EXPECT_EQ(walker.getNext(&id, &length), nullptr);
}

TEST(RecordList, RefusesWhatItCannotBuild) {
    const char* bad[] = {"locale 70000", "field 6 1", "record x int 1", "record 1 hex 0",
                         "record 1 int 12abc", "handle",
                         // wider than 32 bits: refused, not cut
                         "record 1 int 4294967296", "record 1 int -2147483649", "field 8 0x100000000",
                         // 64 bits of ones are no 32-bit -1, nor is a negative handle all ones
                         "record 1 int 18446744073709551615", "record 1 int 0xffffffffffffffff",
                         "field 8 18446744073709551615", "field 18446744073709551608 1", "handle -1",
                         "record 18446744073709551615 int 1", "record 1 int64 18446744073709551616",
                         "record 1 int64 -9223372036854775809"};
    for (const char* text : bad) {
        MessageInfo info;
        std::string error;
        EXPECT_EQ(parseRecordList(text, info, error), -1) << text;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
    // A 64-bit all-ones value, written in decimal or in hex, is reported as outside the int range
    // rather than taken as -1.
    for (const char* wide : {"record 1 int 18446744073709551615", "record 1 int 0xffffffffffffffff"}) {
        MessageInfo info;
        std::string error;
        parseRecordList(wide, info, error);
        EXPECT_EQ(error, "line 1: an int is 32 bits: -2147483648 to 4294967295") << wide;
    }
    // These values sit exactly on the accepted bounds: an int spans -2147483648 to 4294967295, an
    // int64 takes both the signed minimum and the unsigned maximum, and record ids and handles
    // take their full unsigned width.
    for (const char* edge : {"record 1 int 0xffffffff", "record 1 int -2147483648", "field 8 -1",
                             "record 1 int64 18446744073709551615", "record 1 int64 -9223372036854775808",
                             "record 4294967295 int 1", "handle 18446744073709551615"}) {
        MessageInfo info;
        std::string error;
        EXPECT_EQ(parseRecordList(edge, info, error), 0) << edge << ": " << error;
    }
    // A text value as long as the whole record area cannot fit, so the parse fails with -1 and a
    // size error.
    MessageInfo full;
    std::string big(MessageInfo::kRecordAreaSize, 'x');
    std::string error;
    EXPECT_EQ(parseRecordList("record 1 text " + big, full, error), -1);
    EXPECT_EQ(error, "line 1: the records do not fit the message");
}

// A leading zero is a decimal digit in every number of a record list, as on the host program's command
// line: 010 is ten (it was eight), and 08 and 09 are numbers (they were refused). Hexadecimal keeps its 0x,
// in either case, and blanks before a record's number are spacing.
TEST(RecordList, ALeadingZeroIsADecimalDigitInEveryNumber) {
    // The two lists differ only in leading zeros, an uppercase 0X and a doubled blank, so the
    // messages they build must match byte for byte.
    MessageInfo written, decimal;
    std::string error;
    ASSERT_EQ(parseRecordList("handle 010\n"
                              "locale 09\n"
                              "field 8 010\n"
                              "record 010 int 08\n"
                              "record 08 int64 -010\n"
                              "record 12 int  0X0a\n",
                              written, error),
              0)
        << error;
    ASSERT_EQ(parseRecordList("handle 10\n"
                              "locale 9\n"
                              "field 8 10\n"
                              "record 10 int 8\n"
                              "record 8 int64 -10\n"
                              "record 12 int 10\n",
                              decimal, error),
              0)
        << error;
    // "handle 010" is ten and "locale 09" is nine, giving (9 << 48) | 10.
    EXPECT_EQ(written.requestHandle(), (9ull << 48) | 10);
    EXPECT_EQ(written.field32(8), 10u);
    EXPECT_EQ(written.recordCount(), 3u);
    EXPECT_EQ(std::memcmp(written.message(), decimal.message(), MessageInfo::kMessageSize), 0);
}

// Three kinds of reply share one socket: an operation response, a tagged reply built by
// begin/add/end, and a status reply. describeReplies must decode them in the order they were
// written.
TEST(ReplyDescription, ShowsFramesItemsAndTheOperationStatus) {
    COdSocket socket;
    EvArchMgr mgr;
    mgr.sendOperationResponse(0x9000000000002ll, socket, 12, 2, "copy B\n", 3);
    mgr.begin(8301, 1, &socket, true);
    mgr.add(9310, "<xml/>", 6);
    mgr.end(0);
    sendResponse(1, &socket, 6, "refused", nullptr);
    std::string text;
    ASSERT_TRUE(describeReplies(socket.received(), text));
    EXPECT_EQ(text,
              "message: reply id 1024, handle 0x0009000000000002, flag 0, message 2051\n"
              "  item 4117 (4 bytes): int32 3\n"
              "  item 4001 (4 bytes): int32 12\n"
              "  body: status 2, text \"copy B\n\" (15 bytes)\n"
              "reply: reply id 8301, handle 0x0000000000000001, flag 1\n"
              "  item 9310 summary page (XML) (6 bytes): text \"<xml/>\"\n"
              "status reply: handle 0x0000000000000001, status 6, text \"refused\"\n");
    // Dropping the last byte leaves the final frame incomplete, so the whole description fails.
    std::vector<unsigned char> cut = socket.received();
    cut.pop_back();
    EXPECT_FALSE(describeReplies(cut, text));
}

// An error item carries a 4-byte message id before its text; a shorter one once ended the host program.
TEST(ReplyDescription, ErrorItemShorterThanItsMessageIdDoesNotDecode) {
    // Sizes 0, 1 and 3 are shorter than the 4-byte id and must fail. Size 4 gives the id with
    // empty text, and 6 adds "no". The bytes 07 00 00 23 read little-endian as 0x23000007.
    for (size_t size : {0u, 1u, 3u, 4u, 6u}) {
        evreply::Frame frame;
        frame.kind = evreply::kTaggedReply;
        frame.replyId = 8301;
        const unsigned char value[] = {0x07, 0x00, 0x00, 0x23, 'n', 'o'};
        frame.items.push_back({evreply::kErrorItemTag, std::vector<unsigned char>(value, value + size)});
        std::vector<unsigned char> bytes;
        evreply::appendFrame(bytes, frame);
        std::string text;
        if (size < 4) {
            EXPECT_FALSE(describeReplies(bytes, text)) << size;
            EXPECT_EQ(text, "an error item of " + std::to_string(size) +
                                " bytes is shorter than its 4-byte message id");
        } else {
            ASSERT_TRUE(describeReplies(bytes, text)) << size;
            EXPECT_NE(text.find(size == 4 ? "error item: message 0x23000007, text \"\"\n"
                                          : "error item: message 0x23000007, text \"no\"\n"),
                      std::string::npos)
                << text;
        }
    }
}

// A hex record is its bytes as pairs of hex digits and nothing else: a pair that strtol would read (a
// sign, a blank, a run of digits wider than a byte) is refused with its line, not sent as other bytes.
TEST(RecordList, HexBytesAreTwoHexDigitsEach) {
    // A case is either refused with the hex error or decoded to exactly its listed bytes.
    struct Case {
        const char* value;
        std::vector<unsigned char> bytes;  // empty: refused, when `refused`
        bool refused;
    };
    const Case cases[] = {
        {"01ff", {0x01, 0xff}, false},
        {"0aF0", {0x0a, 0xf0}, false},
        {"-1-1", {}, true},
        {"0a-f", {}, true},
        {" f f", {}, true},
        {"+1000000", {}, true},
        {"0xff", {}, true},
        {"zz", {}, true},
        {"0g", {}, true},
        {"0 ", {}, true},
        {"01f", {}, true},
    };
    for (const Case& c : cases) {
        MessageInfo info;
        std::string error;
        const std::string list = "handle 0x1\nrecord 9000 hex " + std::string(c.value) + "\n";
        if (c.refused) {
            EXPECT_EQ(parseRecordList(list, info, error), -1) << '[' << c.value << ']';
            EXPECT_EQ(error, "line 2: bad hex bytes: each byte is two hex digits") << '[' << c.value << ']';
            continue;
        }
        ASSERT_EQ(parseRecordList(list, info, error), 0) << '[' << c.value << "] " << error;
        char buffer[4104];
        MessageWalker walker;
        walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer,
                         info.recordCount(), false);
        uint32_t id = 0, length = 0;
        const char* v = walker.getFirst(&id, &length);
        ASSERT_NE(v, nullptr) << '[' << c.value << ']';
        // The walker's length must equal the number of parsed bytes, so "01ff" yields exactly two.
        EXPECT_EQ(std::vector<unsigned char>(v, v + length), c.bytes) << '[' << c.value << ']';
    }
}
