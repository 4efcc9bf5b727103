// The reply channel's bytes as the host program describes them: any bytes either split into frames
// that encode back to the same bytes, or are refused with a reason; describing them never reads past an
// item.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFault.h"
#include "host/envelope/ReplyDescription.h"
#include "host/envelope/ReplyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    std::vector<evreply::Frame> frames;
    std::string error;
    const bool splits = evreply::parseFrames(bytes, frames, &error) == 0;
    if (splits) {
        std::vector<unsigned char> again;
        for (const evreply::Frame& frame : frames) evreply::appendFrame(again, frame);
        if (again != bytes) fuzzFault("frames do not encode back to their bytes");
    } else if (error.empty()) {
        fuzzFault("a refusal without a reason");
    }
    // Describing reads every item: it may refuse one that its reader cannot show, with the reason, but
    // never bytes that do not split.
    std::string described;
    const bool shown = describeReplies(bytes, described);
    if (shown && !splits) fuzzFault("bytes that do not split were described");
    if (!shown && described.empty()) fuzzFault("a refused description without a reason");
    return 0;
}
