#include "core/RequestHandlers.h"

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"

// No XML request handler is built yet.
std::span<const XmlRequestHandler> xmlRequestHandlers() { return {}; }

namespace {

// clang-format off
const BinaryRequestHandler kBinaryHandlers[] = {
    // queries/
    {"onMsgGetCopyFailoverCandidates", &binaryCall<&EvArchMgr::onMsgGetCopyFailoverCandidates>},
};
// clang-format on

}  // namespace

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return kBinaryHandlers; }
