#include "core/RequestHandlers.h"

#include "core/EvArchMgrXML.h"

std::span<const XmlRequestHandler> xmlRequestHandlers() {
    static constexpr XmlRequestHandler kHandlers[] = {
        // policies/
        {"onMsgCloneArchiveGroup", &EvArchMgrXML::onMsgCloneArchiveGroup},
    };
    return kHandlers;
}

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return {}; }
