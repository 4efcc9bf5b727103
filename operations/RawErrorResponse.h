// The error answer of the copy maintenance reads that answer TWGui::GenericResp: the event message id
// itself (not the response code the other XML requests map it to) and its text.
#pragma once

#include <string>

#include "core/RequestFrame.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJFields.h"

class EvArchMgrXML;
class XJMessageBase;

namespace operations {

// Writes the handler's error code (as a 32-bit value) and error text, when there is one, into `xml`; an
// answer that cannot be written leaves `xml` empty.
void writeRawGenericError(EvArchMgrXML& handler, const char* tag, std::string& xml);

// Reads the request, then its header, and tests that its numbers fit. False, with the error answered as
// above, when it does not parse (error 0x230004a4 with the catalogue text of `unreadableTextId`, given why
// the request could not be read; none for 0) or a number does not fit. The request is logged as
// `logging` says.
bool readRequestOrAnswer(EvArchMgrXML& handler, const char* tag, std::string& xml, XJMessageBase& request,
                         xj::Object<TwEntities::ProcessingInstructionInfo>& header,
                         unsigned long unreadableTextId, const requestframe::RequestLogging& logging = {});

}  // namespace operations
