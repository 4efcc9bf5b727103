/*
 * Sends the answer to an operation request on the caller's socket: a count item when one applies,
 * the value item, then the operation message, whose body is a 4-byte status followed by the text.
 * Running out of memory falls back to a localized response through sendResponse, and the caller
 * gets true either way.
 */
#include <cstring>
#include <new>
#include <vector>

#include "core/EvArchMgr.h"
#include "host/log/EvGetLocText.h"

namespace {

constexpr int kOperationReplyId = 1024;
constexpr unsigned int kOperationMessage = 2051;
constexpr unsigned int kCopyCountItem = 4117;
constexpr unsigned int kJobCountItem = 8049;
constexpr unsigned int kValueItem = 4001;
constexpr size_t kMaxText = 4103;

// Statuses 1 and 4 and those above 6 carry no text.
bool statusCarriesText(unsigned long long status) {
    return status == 0 || status == 2 || status == 3 || status == 5 || status == 6;
}

}  // namespace

bool EvArchMgr::sendOperationResponse(long long requestHandle, COdSocket socket, unsigned long long value,
                                      unsigned long long status, const char* text, int count) try {
    EvReturnData reply(kOperationReplyId, requestHandle, &socket, false, nullptr);
    // A count goes out only when it is positive: as the copy count for status 2 or the job count
    // for status 4. Other statuses drop it.
    if (count > 0) {
        const int32_t n = count;
        if (status == 2) reply.add(kCopyCountItem, &n, sizeof n);
        if (status == 4) reply.add(kJobCountItem, &n, sizeof n);
    }
    // Only the value's low 32 bits are sent.
    const uint32_t low = static_cast<uint32_t>(value);
    reply.add(kValueItem, &low, sizeof low);

    const char* shown = statusCarriesText(status) && text ? text : "";
    // Callers keep within the limit; a longer text is cut rather than sent past it.
    const size_t textLength = strnlen(shown, kMaxText);
    // The body is zero-filled, so at least four zero bytes follow the status and text and the text
    // arrives terminated: a 10-byte text makes an 18-byte body.
    std::vector<char> body(textLength + 8, 0);
    const int32_t status32 = static_cast<int32_t>(status);
    std::memcpy(body.data(), &status32, sizeof status32);
    std::memcpy(body.data() + 4, shown, textLength);
    reply.send(kOperationMessage, body.data(), static_cast<unsigned int>(body.size()));
    return true;
} catch (const std::bad_alloc&) {
    char message[1024] = "";
    EvGetLocText(0x23000002, message, sizeof message, returnLocaleId(requestHandle));
    sendResponse(requestHandle, &socket, 0, message, nullptr);
    return true;
}
