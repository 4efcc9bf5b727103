/*
 * Writes the handler's error as a generic GUI response, and reads XML requests so that an
 * unreadable request or a number out of range is answered that way before false is returned.
 */
#include "operations/RawErrorResponse.h"

#include <cstdint>

#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "messages/TWGui/GenericResp.h"

namespace operations {

void writeRawGenericError(EvArchMgrXML& handler, const char* tag, std::string& xml) {
    TWGui::GenericResp resp;
    // The error code is narrowed to 32 bits; a message is written only when there is error text.
    resp.errorCode.set(static_cast<std::int32_t>(handler.m_errorCode));
    if (!handler.m_errorText.empty()) resp.errorMessage.set(handler.m_errorText);
    if (const int rc = resp.serialize(xml); rc != 0) {
        handler.m_event.Error(tag, "Error [%d] return from TWGui::GenericResp::serialize.", rc);
        xml.clear();
    }
}

bool readRequestOrAnswer(EvArchMgrXML& handler, const char* tag, std::string& xml, XJMessageBase& request,
                         xj::Object<TwEntities::ProcessingInstructionInfo>& header,
                         unsigned long unreadableTextId, const requestframe::RequestLogging& logging) {
    if (std::string why; !requestframe::readRequest(handler, tag, xml, request, &why, logging)) {
        // An unreadable request always sets this code; a text id of 0 leaves the text empty, so
        // the response carries no message.
        handler.m_errorCode = 0x230004a4;
        handler.m_errorText = unreadableTextId != 0
                                  ? requestframe::catalogueText(unreadableTextId, handler.m_localeId, why)
                                  : "";
        writeRawGenericError(handler, tag, xml);
        return false;
    }
    requestframe::readHeader(handler, header);
    if (!requestNumbersFit(handler, tag, request)) {
        writeRawGenericError(handler, tag, xml);
        return false;
    }
    return true;
}

}  // namespace operations
