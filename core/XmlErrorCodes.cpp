/*
 * Maps an event id to the small error code that XML responses carry, and records an error both as
 * response text and as a logged event. getErrorCodesForXMLResp looks the id up in a fixed table.
 * setErrorMessage fills m_errorText, m_errorType and m_errorCode, which the response writers read
 * later.
 */
#include <algorithm>
#include <array>

#include "core/EvArchMgrXML.h"
#include "core/events/EvEventArguments.h"

namespace {

struct XmlErrorCode {
    int eventId;
    int xmlCode;
};

// Event ids with their own error code in XML responses; every other non-zero id answers 1.
// clang-format off
constexpr std::array<XmlErrorCode, 21> kXmlErrorCodes = {{
    {0, 0},
    {0x4100002f, 2}, {0x50000012, 2}, {0x230006ec, 2},
    {0x2300021f, 3},
    {0x230000d3, 4}, {0x230004d6, 4}, {0x2300068e, 4}, {0x23000954, 4}, {0x23000955, 4}, {0x41000029, 4},
    {0x5000002c, 4},
    {0x2300047a, 5}, {0x23000502, 5}, {0x230006ed, 5},
    {0x23000172, 7}, {0x230004e9, 7}, {0x230007df, 7}, {0x230009db, 7},
    {0x230002cc, 10}, {0x230007e5, 10},
}};
// clang-format on

}  // namespace

// The search runs front to back and takes the first match. Id 0 meets the first row and answers 0;
// an id not in the table answers 1. For example, 0x2300021f answers 3 and 0x12345 answers 1.
int EvArchMgrXML::getErrorCodesForXMLResp(int eventId) {
    auto row = std::find_if(kXmlErrorCodes.begin(), kXmlErrorCodes.end(),
                            [eventId](const XmlErrorCode& r) { return r.eventId == eventId; });
    return row != kXmlErrorCodes.end() ? row->xmlCode : 1;
}

void EvArchMgrXML::setErrorMessage(const char* name, int messageId, int number) {
    m_event << name << number;
    char text[1024] = "";
    // The cast through unsigned int keeps a negative id's 32-bit pattern instead of sign-extending
    // it to 64 bits. The text is rendered in the request's locale.
    m_event.evPrintf(static_cast<unsigned long>(static_cast<unsigned int>(messageId)), text, sizeof text,
                     m_localeId);
    m_errorText = text;
    m_event << name << number;
    m_event.InfoEvent(static_cast<unsigned long>(static_cast<unsigned int>(messageId)), 0, 0);
    // These two fields make dumpResponse report the mapped code, with m_errorText as its message.
    m_errorType = kErrorSet;
    m_errorCode = messageId;
}
