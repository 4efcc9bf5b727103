// Copy creation after its commit: the DFM storage service of a snapshot copy that names resource pools,
// its rows, its dataset and the copy's vFiler. When any of it fails the new copy is deleted again, and
// so is a storage service made for it, so that the service is not left behind without its copy.
#include <cstring>
#include <string>

#include "copies/CopyCreation.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"

namespace copies {

namespace {

constexpr long long kStorageServiceError = 0x230006EB;
constexpr int kClusterDfmType = 2;

}  // namespace

bool CopyCreation::createStorageService() {
    if (m_resourcePoolNames.empty()) return true;
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const int copyId = static_cast<int>(m_ret.copyId);
    const bool mirror = copy.isMirrorCopy.get() == 1;
    const int sourceCopyId = static_cast<int>(copy.sourceCopy.get().copyId.get());
    const std::string vFilerName = copy.vfilerName.get();

    for (const std::string& pool : m_resourcePoolNames)
        h.m_event.Debug(kCreateCopyTag,
                        "Input Storage Policy [%s] New Copy [%s] isMirror [%d] SourceCopyId [%d] "
                        "ProvisionPolicyId [%s] ResourcePoolId [%s]",
                        m_policyName.c_str(), m_copyName.c_str(), static_cast<int>(copy.isMirrorCopy.get()),
                        sourceCopyId, m_provisioningPolicy.c_str(), pool.c_str());

    bool failed = false;
    bool ownService = false;
    bool serviceDeleted = false;
    int serviceErrorCode = static_cast<int>(kStorageServiceError);
    std::string serviceError;
    int relationId = 0, controlHostId = 0, hostOption = 0;
    std::string serviceKey, serviceName, nodeKey, volumeName;

    if (!h.CreateStorageServiceNode(m_policyId, m_policyName.c_str(), copyId, m_copyName.c_str(), mirror,
                                    false, sourceCopyId, m_provisioningPolicy, m_resourcePoolNames,
                                    relationId, controlHostId, serviceKey, serviceName, nodeKey, hostOption,
                                    vFilerName, volumeName, serviceError, serviceErrorCode, nullptr)) {
        failed = true;
    } else {
        // A node added to the source copy's service leaves that service to its copy.
        ownService = relationId <= 0;
        if (!h.SetStorageServiceNode(copyId, relationId, controlHostId, serviceKey, serviceName, nodeKey,
                                     hostOption, m_policyId, serviceError, vFilerName, 0, volumeName,
                                     m_resourcePoolText, nullptr))
            failed = true;

        int hostId = 0, secondHostId = 0, defaultSnapCopyId = 0;
        std::string hostName, secondHostName;
        bool defaultSource = false;
        if (m_manager.getDFMControlHost(m_policyId, hostId, hostName, secondHostId, secondHostName,
                                        nullptr) == 0 &&
            secondHostId != 0 && !failed) {
            if (m_manager.getDefaultSnapCopy(m_policyId, defaultSnapCopyId) != 0) failed = true;
            if (sourceCopyId == defaultSnapCopyId) {
                defaultSource = true;
                if (!h.addSnapDataSetForLREP(m_policyId, copyId, vFilerName, nodeKey, true, hostOption,
                                             nullptr)) {
                    failed = true;
                    std::string ignored;
                    serviceDeleted = h.DeleteStorageService(controlHostId, serviceKey, ignored, nullptr);
                }
            }
        }
        if (defaultSource) {
            std::string server, user, password;
            const int login = m_manager.getDFMServerLogin(m_policyId, copyId, 0, server, user, password,
                                                          hostOption, nullptr);
            explicit_bzero(password.data(), password.size());
            if (login != 0) {
                // The copy and its service stay; the answer must still read as a failure.
                h.m_errorText = "Failed to get dfmType.";
                h.m_errorCode = kStorageServiceError;
                return false;
            }
        }
        if ((!defaultSource || hostOption != kClusterDfmType) && !failed &&
            m_manager.setVFilerNameForCopy(copyId, vFilerName, nullptr) != 0)
            failed = true;
    }
    if (!failed) return true;

    // The service goes with the copy: a copy deleted here must not leave its service on the DFM server.
    if (ownService && !serviceDeleted) {
        std::string ignored;
        h.DeleteStorageService(controlHostId, serviceKey, ignored, nullptr);
    }
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = m_policyId;
    args.copyId = copyId;
    DeleteArchGroupCopyRet_t ret;
    const bool deleted = m_manager.deleteCopy(&args, &ret) == 0;
    h.m_errorText = std::string(deleted ? "This new copy has been created then deleted. "
                                        : "Please delete this new copy. ") +
                    serviceError;
    h.m_errorCode = serviceErrorCode != 0 ? serviceErrorCode : kStorageServiceError;
    return false;
}

}  // namespace copies
