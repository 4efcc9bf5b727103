#include "core/RequestHandlers.h"

#include "core/EvArchMgrXML.h"

std::span<const XmlRequestHandler> xmlRequestHandlers() {
    static constexpr XmlRequestHandler kHandlers[] = {
        // policies/
        {"onMsgCloneArchiveGroup", &EvArchMgrXML::onMsgCloneArchiveGroup},
        {"onMsgDeleteArchiveGroup", &EvArchMgrXML::onMsgDeleteArchiveGroup},
        {"onMsgScaleoutStorageDiskOperation", &EvArchMgrXML::onMsgScaleoutStorageDiskOperation},
        {"onMsgUpdateArchiveGroup", &EvArchMgrXML::onMsgUpdateArchiveGroup},
    };
    return kHandlers;
}

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return {}; }
