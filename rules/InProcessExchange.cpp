/*
 * Covers the failure and transport steps of exchangeInProcess. Each failure helper logs, leaves an
 * error on the handler and returns false, so the template can return its result directly.
 */
#include "rules/InProcessExchange.h"

#include "core/util/XmlSecrets.h"
#include "rules/HandlerError.h"

namespace rules {

bool requestNotSerialised(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& text) {
    // The request text is masked before logging.
    handler.m_event.Error(tags.error, "Serialization of the request failed. XML[%s]",
                          maskXmlSecrets(text).c_str());
    // The request error has no catalogue arguments.
    setCatalogueError(handler, 0x230005b4);
    return false;
}

bool answerNotRead(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& text,
                   const std::string& why) {
    handler.m_event.Error(tags.error, "Unserialize Failed.Input XML[%s]", maskXmlSecrets(text).c_str());
    handler.m_event.Error(tags.error, "The answer cannot be read: %s", why.c_str());
    setCatalogueError(handler, 0x23000452, why);
    return false;
}

bool judgeErrorBlock(EvArchMgrXML& handler, const VUZez::ErrorInfo& block) {
    // Success needs a non-zero outcome and an empty message; an outcome of success that carries
    // text still fails, with that text as the error.
    if (block.outcome.get() != 0 && block.errorMessage.get().empty()) return true;
    // Set directly rather than through the catalogue, so the text is the peer's, not a localised
    // one.
    handler.m_errorCode = 0x230006eb;
    handler.m_errorText = block.errorMessage.get();
    return false;
}

void callPeer(EvArchMgrXML& handler, const ExchangeTags& tags, const std::string& maskedRequest,
              const InProcessPeer& peer, std::string& xml) {
    handler.m_event.DebugLvl(6, tags.trace, "XML request [%s]", maskedRequest.c_str());
    MessageInfo envelope;
    // Only the user id is filled in, narrowed to 32 bits.
    envelope.userId = static_cast<std::uint32_t>(handler.m_userId);
    peer(envelope, xml);
    handler.m_event.DebugLvl(6, tags.trace, "XML response [%s]", maskXmlSecrets(xml).c_str());
}

}  // namespace rules
