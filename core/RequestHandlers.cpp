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
        // copies/
        {"onMsgCreateArchiveGroupCopy", &EvArchMgrXML::onMsgCreateArchiveGroupCopy},
        {"onMsgAddDataPath", &EvArchMgrXML::onMsgAddDataPath},
        {"onMsgUpdateArchiveGroupCopy", &EvArchMgrXML::onMsgUpdateArchiveGroupCopy},
        // operations/
        {"onMsgJobOperationCopy", &EvArchMgrXML::onMsgJobOperationCopy},
        {"onMsgPickOrUnpickJob", &EvArchMgrXML::onMsgPickOrUnpickJob},
        {"checkLogPolicyWillChange", nullptr, &answerOnly<&EvArchMgrXML::checkLogPolicyWillChange>},
        {"onMsgAddEncKeyProvider", &EvArchMgrXML::onMsgAddEncKeyProvider},
        {"onMsgModifyEncKeyProvider", &EvArchMgrXML::onMsgModifyEncKeyProvider},
        {"onMsgDeleteEncKeyProvider", &EvArchMgrXML::onMsgDeleteEncKeyProvider},
        {"onMsgGetEncKeyProviders", &EvArchMgrXML::onMsgGetEncKeyProviders},
        {"onMsgGetTwPwdV5Configuration", &EvArchMgrXML::onMsgGetTwPwdV5Configuration},
        {"onMsgSetTwPwdV5Configuration", &EvArchMgrXML::onMsgSetTwPwdV5Configuration},
        {"onMsgAdjustEncKeys", &EvArchMgrXML::onMsgAdjustEncKeys},
        {"onMsgGetEncKeys", &EvArchMgrXML::onMsgGetEncKeys},
        {"onMsgDeleteArchiveGroupCopy", &EvArchMgrXML::onMsgDeleteArchiveGroupCopy},
        {"onMsgSetArchiveGroupCopyPrecedence", &EvArchMgrXML::onMsgSetArchiveGroupCopyPrecedence},
        {"onMsgMarkMediaFull", &EvArchMgrXML::onMsgMarkMediaFull},
        {"onMsgMigrateArchiveGroupCopy", &EvArchMgrXML::onMsgMigrateArchiveGroupCopy},
        {"onMsgSealSIDBStore", &EvArchMgrXML::onMsgSealSIDBStore},
        {"onMsgStartOver", nullptr, &xmlCall<&EvArchMgrXML::onMsgStartOver>},
        {"onMsgGetStoragePolicyCopySizeInfo", nullptr, &xmlCall<&EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo>},
        {"onMsgGetZorozUdedeByAGC", &EvArchMgrXML::onMsgGetZorozUdedeByAGC},
        {"onMsgGetLumoraStorageInfo", nullptr, &xmlCall<&EvArchMgrXML::onMsgGetLumoraStorageInfo>},
        {"onMsgGetStoragePolicyCopyPrecendence", &EvArchMgrXML::onMsgGetStoragePolicyCopyPrecendence},
        {"onMsgGetClientGroupsInStoragePool", &EvArchMgrXML::onMsgGetClientGroupsInStoragePool},
        {"onMsgUpdateClientGroupsStoragePoolAssociation", &EvArchMgrXML::onMsgUpdateClientGroupsStoragePoolAssociation},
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
    {"onMsgGetArchiveGroupApplications", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupApplications>},
    {"onMsgGetArchiveGroupCopy", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopy>},
    {"onMsgGetArchiveGroupCopyActiveVolumes", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes>},
    {"onMsgGetArchiveGroupCopyJob", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyJob>},
    {"onMsgGetArchiveGroupCopyJobsV2", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyJobsV2>},
    {"onMsgGetArchiveGroupCopyMedia", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>},
    {"onMsgGetArchiveGroupCopyMediaForRefreshing", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing>},
    {"onMsgGetArchiveGroupCopyPrecedence", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyPrecedence>},
    {"onMsgGetArchiveGroupCopyProperties", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyProperties>},
    {"onMsgGetArchiveGroupCopyUncopiedMediaList", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList>},
    {"onMsgGetArchiveGroupJobs", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupJobs>},
    {"onMsgGetArchiveGroupMedia", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupMedia>},
    {"onMsgGetArchiveGroupMediaForRefreshing", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing>},
    {"onMsgGetArchiveGroupProperties", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupProperties>},
    {"onMsgGetArchiveGroupUncopiedMediaList", &binaryCall<&EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList>},
    {"onMsgGetArchiveGroups", &binaryCall<&EvArchMgr::onMsgGetArchiveGroups>},
    {"onMsgGetClientsThatHaveJobsInAGC", &binaryCall<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>},
    {"onMsgGetCopyFailoverCandidates", &binaryCall<&EvArchMgr::onMsgGetCopyFailoverCandidates>},
    {"onMsgGetDataPathsForSubClient", &binaryCall<&EvArchMgr::onMsgGetDataPathsForSubClient>},
    {"onMsgGetMediaListForArchiveCheck", &binaryCall<&EvArchMgr::onMsgGetMediaListForArchiveCheck>},
    {"onMsgGetSiloJobsByCopy", &binaryCall<&EvArchMgr::onMsgGetSiloJobsByCopy>},
    {"onMsgIsIncrementalPolicyCompatible", &binaryCall<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>},
    // configuration/
    {"onMsgPerformOperationByJobCopy", &binaryCall<&EvArchMgr::onMsgPerformOperationByJobCopy>},
    {"onMsgResetSelectedBackups", &binaryCall<&EvArchMgr::onMsgResetSelectedBackups>},
};
// clang-format on

}  // namespace

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return kBinaryHandlers; }

std::span<const SessionRequestHandler> sessionRequestHandlers() {
    static constexpr SessionRequestHandler kHandlers[] = {
        // configuration/
        {"onMsgGUIBeginArchiveGroup", &sessionCall<&EvArchMgr::onMsgGUIBeginArchiveGroup>},
        {"onMsgGUIDataArchiveGroup", &sessionCall<&EvArchMgr::onMsgGUIDataArchiveGroup>},
        {"onMsgGUIEndArchiveGroup", &sessionCall<&EvArchMgr::onMsgGUIEndArchiveGroup>},
        {"onMsgLockArchiveGroup", &sessionCall<&EvArchMgr::onMsgLockArchiveGroup>},
        {"setArchiveGroup", &sessionCall<&EvArchMgr::setArchiveGroup>},
        {"setArchiveGroupCopy", &sessionCall<&EvArchMgr::setArchiveGroupCopy>},
        {"setArchiveGroupCopyPrecedence", &sessionCall<&EvArchMgr::setArchiveGroupCopyPrecedence>},
    };
    return kHandlers;
}
