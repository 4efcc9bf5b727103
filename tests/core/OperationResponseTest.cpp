/*
 * Checks EvArchMgr's replies by capturing the bytes written to a COdSocket and parsing them back
 * with evreply::parseFrames. Each sendOperationResponse case expects one message frame: reply id
 * 1024, message id 2051, the full request handle, the listed tagged 32-bit items, and a body of
 * the 32-bit status followed by the text, which the status keeps or drops, and then zero bytes.
 * Other tests cut text longer than 4103 bytes and build a reply with begin, add, addError and end.
 * That reply is followed on the same socket by sendResponse's status frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/EvArchMgr.h"
#include "host/envelope/ReplyFrames.h"

namespace {

// items lists the expected tag and value pairs in send order. sentText is the text expected in the
// body, and is empty where the status drops the text or the text is null.
struct OperationCase {
    const char* name;
    unsigned long long status;
    int count;
    const char* text;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // tag and 32-bit value, in order
    std::string sentText;
};

// The set high bit shows the narrowing: item 4001 is expected to carry 7.
constexpr unsigned long long kValue = 0x100000007ull;  // only the low 32 bits travel

class OperationResponseCases : public ::testing::TestWithParam<OperationCase> {};

}  // namespace

TEST_P(OperationResponseCases, ItemsThenMessage2051WithStatusAndText) {
    const OperationCase& c = GetParam();
    COdSocket socket;
    EvArchMgr mgr;
    // Both a top-16-bit part (3) and low bits (77) are set, so the frame must carry all 64 bits of
    // the handle back.
    const long long handle = (3ll << 48) | 77;
    EXPECT_TRUE(mgr.sendOperationResponse(handle, socket, kValue, c.status, c.text, c.count));

    std::vector<evreply::Frame> frames;
    std::string error;
    ASSERT_EQ(evreply::parseFrames(socket.received(), frames, &error), 0) << error;
    ASSERT_EQ(frames.size(), 1u);
    const evreply::Frame& f = frames[0];
    EXPECT_EQ(f.kind, evreply::kMessage);
    EXPECT_EQ(f.replyId, 1024u);
    EXPECT_EQ(f.requestHandle, static_cast<uint64_t>(handle));
    EXPECT_EQ(f.messageId, 2051u);
    EXPECT_EQ(f.flag, 0u);

    std::vector<std::pair<uint32_t, uint32_t>> items;
    for (const auto& item : f.items) {
        // Every item is a 4-byte value that valueU32 decodes.
        EXPECT_EQ(item.value.size(), 4u) << "item " << item.tag;
        items.emplace_back(item.tag, evreply::valueU32(item.value));
    }
    EXPECT_EQ(items, c.items);

    // The body is the 4-byte status, the text, and 4 more bytes. For "t" that is 4+1+4=9 bytes,
    // and every byte after the text must be zero.
    ASSERT_EQ(f.body.size(), c.sentText.size() + 8);
    // Compared as int32, so only the low 32 bits of the 64-bit status count.
    EXPECT_EQ(static_cast<int32_t>(evreply::valueU32(f.body)), static_cast<int32_t>(c.status));
    EXPECT_EQ(std::string(f.body.begin() + 4, f.body.begin() + 4 + static_cast<long>(c.sentText.size())),
              c.sentText);
    for (size_t i = 4 + c.sentText.size(); i < f.body.size(); ++i)
        EXPECT_EQ(f.body[i], 0) << "NUL and padding";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reply, OperationResponseCases,
    ::testing::Values(
        OperationCase{"Status2CountsCopies", 2, 5, "copy A\ncopy B\n", {{4117, 5}, {4001, 7}}, "copy A\ncopy B\n"},
        OperationCase{"Status4CountsJobsAndDropsText", 4, 5, "ignored", {{8049, 5}, {4001, 7}}, ""},
        OperationCase{"Status2WithoutCountHasNoCountItem", 2, 0, "t", {{4001, 7}}, "t"},
        OperationCase{"Status6WithNullText", 6, 0, nullptr, {{4001, 7}}, ""},
        OperationCase{"Status6WithText", 6, 3, "update these copies", {{4001, 7}}, "update these copies"},
        OperationCase{"Status1DropsText", 1, 0, "not sent", {{4001, 7}}, ""},
        OperationCase{"Status7DropsText", 7, 0, "not sent", {{4001, 7}}, ""},
        OperationCase{"Status0KeepsText", 0, 0, "failed", {{4001, 7}}, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(OperationResponse, TextBeyondTheLimitIsCutNotOverrun) {
    COdSocket socket;
    EvArchMgr mgr;
    std::string longText(5000, 'x');
    // 5000 bytes of text with status 0, which keeps text. The body comes out at 4103+8, so the
    // text is cut to 4103 bytes.
    mgr.sendOperationResponse(0, socket, 1, 0, longText.c_str(), 0);
    std::vector<evreply::Frame> frames;
    ASSERT_EQ(evreply::parseFrames(socket.received(), frames, nullptr), 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body.size(), 4103u + 8);
}

TEST(ReplyBuilder, BegunReplyCarriesItsItemsAndEndsOnTheEnvelopeSocket) {
    MessageInfo info;
    EvArchMgr mgr;
    const int32_t n = 42;
    // The reply id 8301 and the final true come back as the frame's replyId and flag 1.
    mgr.begin(8301, 5, &info.socket, true);
    mgr.add(100, &n, sizeof n);
    // An error item's value is the 32-bit code followed by the text, as the checks below take
    // apart.
    mgr.addError(0x23000002, "boom");
    EXPECT_EQ(mgr.end(0), 0);
    // Written after end on the same socket. It parses as a second frame, a status response with
    // message id 6 and the text as its body.
    EXPECT_EQ(sendResponse(5, &info.socket, 6, "refused", nullptr), 0);

    std::vector<evreply::Frame> frames;
    ASSERT_EQ(evreply::parseFrames(info.socket.received(), frames, nullptr), 0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, evreply::kTaggedReply);
    EXPECT_EQ(frames[0].replyId, 8301u);
    EXPECT_EQ(frames[0].flag, 1u);
    ASSERT_EQ(frames[0].items.size(), 2u);
    EXPECT_EQ(evreply::valueU32(frames[0].items[0].value), 42u);
    EXPECT_EQ(frames[0].items[1].tag, evreply::kErrorItemTag);
    EXPECT_EQ(evreply::valueU32(frames[0].items[1].value), 0x23000002u);
    EXPECT_EQ(std::string(frames[0].items[1].value.begin() + 4, frames[0].items[1].value.end()), "boom");
    EXPECT_EQ(frames[1].kind, evreply::kStatusResponse);
    EXPECT_EQ(frames[1].messageId, 6u);
    EXPECT_EQ(std::string(frames[1].body.begin(), frames[1].body.end()), "refused");

    EvArchMgr unsent;
    unsent.add(1, &n, sizeof n);
    // begin was never called, so no socket is set and end returns -1.
    EXPECT_EQ(unsent.end(0), -1) << "a builder without a socket sends nothing";
}
