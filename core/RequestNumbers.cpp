#include "core/RequestNumbers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "core/MessageWalker.h"
#include "core/RequestFrame.h"
#include "core/support/ChangeAlert.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "xml/XJClassDesc.h"
#include "xml/XJMessageBase.h"

namespace {

constexpr const char* kHeaderUserId = "header/user/userId";

// Depth-first over the fields; stops at the first integer that `numbers` refuses.
void readAll(const XJMessageBase& message, const std::string& path, BoundedNumbers& numbers,
             const std::set<std::string>& wholeNumbers) {
    for (const xj::FieldDesc& field : message.classDesc()) {
        if (!numbers.ok()) return;
        const void* member = field.locateIn(message);
        const std::string name = path.empty() ? field.name : path + "/" + field.name;
        if (field.kind == xj::FieldKind::Int64) {
            const auto& number = *static_cast<const xj::Int64*>(member);
            if (number.isSet() && wholeNumbers.count(name) == 0)
                numbers.read<std::int32_t>(number, name.c_str(), name == kHeaderUserId ? 0 : INT32_MIN);
        } else if (field.isNested()) {
            for (std::size_t i = 0, n = field.nestedCount(member); i < n && numbers.ok(); ++i)
                readAll(field.nestedAt(member, i), name, numbers, wholeNumbers);
        }
    }
}

}  // namespace

std::string BoundedNumbers::refusalText(long long locale) const {
    char text[1024] = "";
    EvGetLocText(static_cast<unsigned long>(kRequestNumberOutOfRange), text, sizeof text, locale,
                 std::to_string(m_value), m_name);
    return text;
}

bool BoundedNumbers::refuse(EvArchMgrXML& handler, const char* tag) const {
    handler.m_errorText = refusal(handler.m_event, tag, handler.m_localeId);
    handler.m_errorCode = kRequestNumberOutOfRange;
    return false;
}

BoundedNumbers readRequestNumbers(const XJMessageBase& request, const std::set<std::string>& wholeNumbers) {
    BoundedNumbers numbers;
    readAll(request, std::string(), numbers, wholeNumbers);
    return numbers;
}

bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request) {
    return requestNumbersFit(handler, tag, request, {});
}

bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request,
                       const std::set<std::string>& wholeNumbers) {
    const BoundedNumbers numbers = readRequestNumbers(request, wholeNumbers);
    if (!numbers.ok()) return numbers.refuse(handler, tag);
    // With its ids whole, a copy named with a policy is read as that policy's, or the request is refused
    // before the rights are tested on the policy named.
    std::string reason;
    long long copyId = 0, policyId = 0;
    if (requestframe::namedCopiesBelong(request, reason, &copyId, &policyId)) return true;
    handler.m_event.Error(tag, "%s", reason.c_str());
    handler.m_errorCode = requestframe::kPermissionDenied;
    handler.m_errorText = reason;
    // Alerted as a refused change of that copy. Nothing is open yet that the response could roll back.
    if (handler.m_alert.getAlertId() == 0) startChangeAlert(handler.m_alert, handler.m_userId);
    if (requestframe::sendForeignCopyAlert(handler.m_alert, policyId, copyId, reason) != 0)
        handler.m_event.Error(tag, "The refusal alert could not be sent.");
    return false;
}

namespace {

// Records whose value is one 32-bit number wherever the handlers read them. Records that hold a number
// in front of more (a library id before its name) are not listed: their length is theirs.
constexpr std::uint32_t kNumberRecords[] = {2009, 2018, 2052, 2230, 4001,  4105,  4106,  4112, 4113, 4306,
                                            8010, 8070, 8075, 8130, 8131,  8432,  8441,  8448, 8459, 9219,
                                            9305, 9361, 9527, 9665, 15302, 16110, 16112, 16113};
constexpr std::uint32_t kReplyId = 1024;

// The user of the envelope, read as the first of the message's numbers.
BoundedNumbers envelopeUser(const MessageInfo& info) {
    BoundedNumbers numbers;
    numbers.value<std::int32_t>(info.userId, "user", 0, kLargestUserId);
    return numbers;
}

// The refusal of a message's number, logged under `tag`, in the locale of its request handle.
std::string refuseMessageNumber(const BoundedNumbers& numbers, const MessageInfo& info, const char* tag) {
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info.requestHandle()));
    return numbers.refusal(log, tag, log.getLocaleId());
}

}  // namespace

bool recordNumbersFit(EvArchMgr& mgr, MessageInfo* info, const char* tag) {
    if (!info) return true;
    BoundedNumbers numbers = envelopeUser(*info);
    MessageWalker walker;
    // No value buffer: the values are read where they lie, each at most the area long.
    walker.setBuffer(info->recordArea(), MessageInfo::kRecordAreaSize, nullptr, MessageInfo::kRecordAreaSize,
                     info->recordCount(), false);
    std::uint32_t id = 0, length = 0;
    for (char* value = walker.getFirst(&id, &length); value && numbers.ok();
         value = walker.getNext(&id, &length)) {
        if (length != 8 ||
            std::find(std::begin(kNumberRecords), std::end(kNumberRecords), id) == std::end(kNumberRecords))
            continue;
        std::int64_t number = 0;
        std::memcpy(&number, value, sizeof number);
        numbers.value<std::int32_t>(number, ("record " + std::to_string(id)).c_str());
    }
    if (numbers.ok()) return true;
    const std::string text = refuseMessageNumber(numbers, *info, tag);
    mgr.begin(kReplyId, static_cast<long long>(info->requestHandle()), &info->socket, true);
    mgr.addError(kRequestNumberOutOfRange, text.c_str());
    mgr.end(0);
    return false;
}

bool envelopeUserFits(const MessageInfo* info, const char* tag) {
    if (!info) return true;
    const BoundedNumbers numbers = envelopeUser(*info);
    if (numbers.ok()) return true;
    refuseMessageNumber(numbers, *info, tag);
    return false;
}
