#include "core/RequestHandlers.h"

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"

// No XML request handler is built yet.
std::span<const XmlRequestHandler> xmlRequestHandlers() { return {}; }

namespace {

// clang-format off
// In name order.
const BinaryRequestHandler kBinaryHandlers[] = {
    // queries/
    {"onMsgBackupCheckIfInlineAuxcopyEnabled", &binaryCall<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>},
    {"onMsgGetAGCSubclientAssociations", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociations>},
    {"onMsgGetAGCSubclientAssociationsByAppType", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType>},
    {"onMsgGetArchiveGroupCopy", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopy>},
    {"onMsgGetArchiveGroupCopyProperties", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyProperties>},
    {"onMsgGetArchiveGroups", &binaryCall<&EvArchMgr::onMsgGetArchiveGroups>},
    {"onMsgGetCopyFailoverCandidates", &binaryCall<&EvArchMgr::onMsgGetCopyFailoverCandidates>},
    {"onMsgIsIncrementalPolicyCompatible", &binaryCall<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>},
};
// clang-format on

}  // namespace

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return kBinaryHandlers; }
