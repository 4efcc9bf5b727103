// Reading the requests of the master-key and key handlers, which log no request text: a request that does
// not read is logged by its size only, with error 0x230004a4.
#pragma once

#include <string>

#include "core/EvArchMgrXML.h"

template <class Request>
bool readKeyRequest(EvArchMgrXML& handler, const char* tag, const std::string& xml, Request& request) {
    if (!xml.empty() && request.unserialize(xml) == 0) return true;
    handler.m_event.Error(tag, "Unserialize Failed.Input XML[%zu bytes]", xml.size());
    handler.m_errorCode = 0x230004a4;
    return false;
}
