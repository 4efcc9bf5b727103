#include "core/RequestHandlers.h"

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"

std::span<const XmlRequestHandler> xmlRequestHandlers() {
    static constexpr XmlRequestHandler kHandlers[] = {
        // policies/
        {"onMsgCloneArchiveGroup", &EvArchMgrXML::onMsgCloneArchiveGroup},
        {"onMsgCreateArchiveGroup", &EvArchMgrXML::onMsgCreateArchiveGroup},
        {"onMsgDeleteArchiveGroup", &EvArchMgrXML::onMsgDeleteArchiveGroup},
        {"onMsgReassociateArchiveGroup", &EvArchMgrXML::onMsgReassociateArchiveGroup},
        {"onMsgScaleoutStorageDiskOperation", &EvArchMgrXML::onMsgScaleoutStorageDiskOperation},
        {"onMsgUpdateArchiveGroup", &EvArchMgrXML::onMsgUpdateArchiveGroup},
    };
    return kHandlers;
}

namespace {

// clang-format off
// In name order.
const BinaryRequestHandler kBinaryHandlers[] = {
    // queries/
    {"onMsgBackupCheckIfInlineAuxcopyEnabled", &binaryCall<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>},
    {"onMsgGetAGCSubclientAssociations", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociations>},
    {"onMsgGetAGCSubclientAssociationsByAppType", &binaryCall<&EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType>},
    {"onMsgGetAllDependentJobs", &binaryCall<&EvArchMgr::onMsgGetAllDependentJobs>},
    {"onMsgGetArchiveGroupCopy", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopy>},
    {"onMsgGetArchiveGroupCopyJob", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyJob>},
    {"onMsgGetArchiveGroupCopyJobsV2", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyJobsV2>},
    {"onMsgGetArchiveGroupCopyMediaForRefreshing", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing>},
    {"onMsgGetArchiveGroupCopyProperties", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyProperties>},
    {"onMsgGetArchiveGroupCopyUncopiedMediaList", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList>},
    {"onMsgGetArchiveGroupJobs", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupJobs>},
    {"onMsgGetArchiveGroupMediaForRefreshing", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing>},
    {"onMsgGetArchiveGroupUncopiedMediaList", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList>},
    {"onMsgGetArchiveGroups", &binaryCall<&EvArchMgr::onMsgGetArchiveGroups>},
    {"onMsgGetCopyFailoverCandidates", &binaryCall<&EvArchMgr::onMsgGetCopyFailoverCandidates>},
    {"onMsgGetDataPathsForSubClient", &binaryCall<&EvArchMgr::onMsgGetDataPathsForSubClient>},
    {"onMsgGetMediaListForArchiveCheck", &binaryCall<&EvArchMgr::onMsgGetMediaListForArchiveCheck>},
    {"onMsgGetSiloJobsByCopy", &binaryCall<&EvArchMgr::onMsgGetSiloJobsByCopy>},
    {"onMsgIsIncrementalPolicyCompatible", &binaryCall<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>},
};
// clang-format on

}  // namespace

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return kBinaryHandlers; }
