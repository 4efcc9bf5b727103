// How replies travel on a COdSocket: a sequence of frames, each a fixed header, the tagged items and a
// body, all in host byte order.
//
//   u32 kind | u32 reply id | u64 request handle | u32 message id or status | u32 flag
//   u32 item count | items (u32 tag, u32 length, value) | u32 body length | body
//
// A tagged reply (begin ... end) carries items and no body; a message (send) carries the items added
// before it and its body; a status response (sendResponse) carries the status and its text as the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace evreply {

enum FrameKind : uint32_t { kTaggedReply = 1, kMessage = 2, kStatusResponse = 3 };

// Item tag of EvReturnData::addError: a 32-bit message id followed by the text.
constexpr uint32_t kErrorItemTag = 0xffffffffu;

struct Item {
    uint32_t tag = 0;
    std::vector<unsigned char> value;
};

struct Frame {
    uint32_t kind = 0;
    uint32_t replyId = 0;
    uint64_t requestHandle = 0;
    uint32_t messageId = 0;  // the message id of a message, the status of a status response
    uint32_t flag = 0;
    std::vector<Item> items;
    std::vector<unsigned char> body;
};

void appendFrame(std::vector<unsigned char>& out, const Frame& frame);

// The same layout written piece by piece, for a builder that keeps its items already laid out: the
// header up to the item count (kFrameHeaderSize bytes), one item, the body.
constexpr size_t kFrameHeaderSize = 5 * sizeof(uint32_t) + sizeof(uint64_t);
void appendFrameHeader(std::vector<unsigned char>& out, const Frame& frame, uint32_t itemCount);
void appendItem(std::vector<unsigned char>& out, uint32_t tag, const void* value, uint32_t length);
void appendBody(std::vector<unsigned char>& out, const void* body, uint32_t length);

// Splits a channel's bytes into frames. 0, or -1 with the reason when the bytes end inside a frame.
int parseFrames(const std::vector<unsigned char>& bytes, std::vector<Frame>& frames, std::string* error);

// Reads a 32-bit value at `offset` of a value; 0 when the value is shorter.
uint32_t valueU32(const std::vector<unsigned char>& value, size_t offset = 0);

}  // namespace evreply
