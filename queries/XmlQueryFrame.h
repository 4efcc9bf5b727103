// The frame of the XML-bodied queries: ready the message library and parse the request, then write the
// response over the request text. Each failure is logged under the handler's tag with the class named.
#pragma once

#include <string>

class EvEvent;
class XJMessageBase;

namespace xmlquery {

// 0 when the library is ready and `xml` parses into `request`. Otherwise the library's or the parser's
// code, logged as "Error [%d] return from <what>.", with `errorText` the catalogue text 0x23000451 (no
// library) or 0x23000452 (no parse) in the logger's locale.
int readRequest(XJMessageBase& request, const std::string& xml, EvEvent& log, const char* tag,
                const char* requestClass, std::string& errorText);

// Serialises `response` into `xml`; on failure logs it and leaves `xml` empty. True when written.
bool writeResponse(const XJMessageBase& response, std::string& xml, EvEvent& log, const char* tag,
                   const char* responseClass);

}  // namespace xmlquery
