/*
 * Turns the bytes of a reply channel into readable lines: parseFrames splits them, then each frame
 * gets a heading line and each item an indented line. An item's value is shown by the layout
 * replyItemLayout finds for its tag when showByLayout accepts it, otherwise by showValue's guess
 * from its size and bytes. replyItemName adds a name where it has one. Error items and the body of
 * message 2051 have their own fixed forms.
 */
#include "host/envelope/ReplyDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/envelope/ReplyFrames.h"
#include "host/envelope/ReplyItemNames.h"
#include "host/envelope/ReplyLayouts.h"

namespace {

// Guesses a form from the value alone. Exactly 4 bytes is always an int32 and 8 bytes an int64,
// even when the bytes are printable. Otherwise it is text when every byte is printable, a tab or a
// newline (an empty value shows as text ""), else hex with two digits a byte.
std::string showValue(const std::vector<unsigned char>& v) {
    char buf[64];
    if (v.size() == 4) {
        std::snprintf(buf, sizeof buf, "int32 %d", static_cast<int32_t>(evreply::valueU32(v)));
        return buf;
    }
    if (v.size() == 8) {
        int64_t n;
        std::memcpy(&n, v.data(), 8);
        std::snprintf(buf, sizeof buf, "int64 %lld", static_cast<long long>(n));
        return buf;
    }
    bool printable = true;
    for (unsigned char c : v) printable &= std::isprint(c) || c == '\n' || c == '\t';
    if (printable) return "text \"" + std::string(v.begin(), v.end()) + "\"";
    std::string hex = "hex ";
    for (unsigned char c : v) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        hex += buf;
    }
    return hex;
}

}  // namespace

bool describeReplies(const std::vector<unsigned char>& bytes, std::string& out) {
    std::vector<evreply::Frame> frames;
    std::string error;
    if (evreply::parseFrames(bytes, frames, &error) != 0) {
        out = error;
        return false;
    }
    char line[160];
    for (const evreply::Frame& f : frames) {
        if (f.kind == evreply::kStatusResponse) {
            std::snprintf(line, sizeof line, "status reply: handle 0x%016llx, status %u, text \"",
                          static_cast<unsigned long long>(f.requestHandle), f.messageId);
            out += line + std::string(f.body.begin(), f.body.end()) + "\"\n";
            continue;
        }
        std::snprintf(line, sizeof line, "%s: reply id %u, handle 0x%016llx, flag %u",
                      f.kind == evreply::kTaggedReply ? "reply" : "message", f.replyId,
                      static_cast<unsigned long long>(f.requestHandle), f.flag);
        out += line;
        if (f.kind == evreply::kMessage) out += ", message " + std::to_string(f.messageId);
        out += "\n";
        for (const evreply::Item& item : f.items) {
            if (item.tag == evreply::kErrorItemTag) {
                // A short error item replaces all of `out`, lines already described included, with
                // the reason.
                if (item.value.size() < 4) {
                    out = "an error item of " + std::to_string(item.value.size()) +
                          " bytes is shorter than its 4-byte message id";
                    return false;
                }
                std::snprintf(line, sizeof line, "  error item: message 0x%08x, text \"",
                              evreply::valueU32(item.value));
                out += line + std::string(item.value.begin() + 4, item.value.end()) + "\"\n";
                continue;
            }
            std::string shown;
            const char* layout = replyItemLayout(item.tag);
            // A layout that does not fit the value's size falls back to the guessed form rather
            // than failing the description.
            if (!layout || !showByLayout(layout, item.value, shown)) shown = showValue(item.value);
            const char* name = replyItemName(item.tag);
            out += "  item " + std::to_string(item.tag) + (name ? std::string(" ") + name : std::string()) +
                   " (" + std::to_string(item.value.size()) + " bytes): " + shown + "\n";
        }
        // The body of message 2051 is a 32-bit status followed by text up to its first NUL or the
        // end; a body shorter than 4 bytes is shown as a plain body instead.
        if (f.kind == evreply::kMessage && f.messageId == 2051 && f.body.size() >= 4) {
            const auto nul = std::find(f.body.begin() + 4, f.body.end(), '\0');
            out += "  body: status " + std::to_string(static_cast<int32_t>(evreply::valueU32(f.body))) +
                   ", text \"" + std::string(f.body.begin() + 4, nul) + "\" (" +
                   std::to_string(f.body.size()) + " bytes)\n";
        } else if (!f.body.empty()) {
            out += "  body (" + std::to_string(f.body.size()) + " bytes): " + showValue(f.body) + "\n";
        }
    }
    return true;
}
