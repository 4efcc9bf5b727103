// A request that a helper sends in process to another handler of the system or to the media manager: the
// request is serialised, the peer answers in the same text, and the answer's VUZez error block (field 2)
// says whether it worked.
#pragma once

#include <functional>
#include <string>

#include "core/EvArchMgrXML.h"
#include "core/util/SecretMask.h"
#include "host/envelope/MessageInfo.h"
#include "messages/VUZez/ErrorInfo.h"

namespace rules {

// Log tags of one exchange: the level-6 lines of the texts, and the error lines.
struct ExchangeTags {
    const char* trace;
    const char* error;
};

// The peer: answers the request text in place, given an envelope that carries only the user id.
using InProcessPeer = std::function<void(MessageInfo& envelope, std::string& xml)>;

// Each sets the handler's error and returns false: the request could not be serialised (0x230005b4), the
// answer could not be read (0x23000452, with the parser's reason `why`).
bool requestNotSerialised(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& text);
bool answerNotRead(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& text,
                   const std::string& why);
// True when the block says success (flag non-zero) with no text; otherwise the handler's error becomes
// 0x230006eb with the block's text, possibly empty.
bool judgeErrorBlock(EvArchMgrXML& handler, const VUZez::ErrorInfo& block);
// Logs the request (secrets masked), calls the peer on an envelope of the handler's user and logs the
// answer, which `xml` then holds.
void callPeer(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& maskedRequest,
              const InProcessPeer& peer, std::string& xml);

// The whole exchange; `response` receives the answer. True only when the peer reported success.
template <class Request, class Response>
bool exchangeInProcess(EvArchMgrXML& handler, const ExchangeTags& tags, const Request& request,
                       Response& response, const InProcessPeer& peer) {
    std::string xml;
    if (request.serialize(xml) != 0 || xml.empty()) return requestNotSerialised(handler, tags, xml);
    callPeer(handler, tags, maskedText(request), peer, xml);
    std::string why;
    if (response.unserialize(xml, &why) != 0) return answerNotRead(handler, tags, xml, why);
    return judgeErrorBlock(handler, response.errorInfo.get());
}

}  // namespace rules
