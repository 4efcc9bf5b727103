#include "core/RequestHandlers.h"

#include <array>

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"

// No XML request handler is built yet.
std::span<const XmlRequestHandler> xmlRequestHandlers() { return {}; }

namespace {

// clang-format off
const auto kBinaryHandlers = std::to_array<BinaryRequestHandler>({
    // queries/
    {"onMsgBackupCheckIfInlineAuxcopyEnabled", &binaryCall<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>},
    {"onMsgGetAGCSubclientAssociations", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociations>},
    {"onMsgGetAGCSubclientAssociationsByAppType", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType>},
    {"onMsgIsIncrementalPolicyCompatible", &binaryCall<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>},
});
// clang-format on

}  // namespace

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return kBinaryHandlers; }
