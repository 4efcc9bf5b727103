// Copy update, the start of its transaction: the provisioning policy and resource pools named in the
// request resolved on the copy's DFM server, the transaction started, then the copy's storage service
// brought in line with the pools. Calls to the DFM server are not undone by a rollback: a service this
// step created is deleted again when its dataset cannot be added.
#include <strings.h>

#include <string>
#include <vector>

#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"

namespace copies {

namespace {

// Resolves the provisioning policy and resource pools, starts the transaction, and then, only when
// pool ids are present, brings the storage service in line with them. A request that gives a
// provisioning policy name but no id has the name resolved to ids, and the pools found are
// appended to the request's pool list. Pool ids are then gathered, with empty ones skipped. A
// primary snapshot copy that has no recorded service gets one created, stored and given a dataset.
// Any other copy has its service updated, and the vFiler name is saved unless the copy is a
// primary snapshot copy on a cluster-type DFM server.
constexpr long long kStorageServiceError = 0x230006EB;
constexpr int kClusterDfmType = 2;

}  // namespace

// The transaction starts only after the name lookup, so a failed lookup returns before it begins.
bool CopyUpdate::startAndProvision() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    if (copy.provisioningPolicyId.get().empty() && copy.provisioningPolicyName.isSet() &&
        !copy.provisioningPolicyName.get().empty()) {
        std::string policyId;
        std::vector<std::string> poolIds;
        if (!h.getProivionPolicyAndResourcePoolInfo(m_policyId, m_copyId, copy.provisioningPolicyName.get(),
                                                    policyId, copy.resourcePools, poolIds,
                                                    copy.modeSwitch.get() != 0)) {
            h.m_event.Error(kUpdateCopyTag,
                            "Failed to retieve provision policies and resource pools for storage policy [%s]",
                            m_policyName.c_str());
            setCatalogueError(h, 0x23000150, m_oldCopyName, m_policyName);
            return false;
        }
        copy.provisioningPolicyId.set(policyId);
        for (const std::string& id : poolIds) copy.resourcePools.add().poolId.set(id);
    }
    const std::string provisioningPolicyId = copy.provisioningPolicyId.get();
    std::vector<std::string> poolIds;
    std::string joinedPools;
    // Example: pools "a", "" and "b" give ids {a, b}, and "a;b" as the joined list passed to
    // SetStorageServiceNode.
    for (const App::ResourcePools& pool : copy.resourcePools.get()) {
        if (pool.poolId.get().empty()) continue;
        poolIds.push_back(pool.poolId.get());
        joinedPools += (joinedPools.empty() ? "" : ";") + pool.poolId.get();
    }

    if (!h.startTransaction()) return false;
    // With no pool ids the storage service is left untouched, and only the start message is
    // logged.
    if (!poolIds.empty()) {
        for (const std::string& pool : poolIds)
            h.m_event.Debug(
                kUpdateCopyTag,
                "Input ArchGroupCopyId [%d] bDelete [%d] NewProvisionPolicyId [%s] NewResourcePoolId [%s]",
                m_copyId, 0, provisioningPolicyId.c_str(), pool.c_str());
        const std::string vFilerName = copy.vfilerName.get();
        // Whether the copy is the primary snapshot copy is decided against whatever m_policy holds
        // when this runs.
        const bool primarySnapshotCopy = m_copyId == m_policy.defaultSnapCopy;
        bool created = false;
        int dfmType = 0;
        int stageCode = static_cast<int>(kStorageServiceError);
        std::string stageMessage;
        // Sets the handler's code and text and returns false; an empty stageMessage is replaced by
        // a generic text.
        auto stageFailed = [&](long long code) {
            // A failure must read as one: a step that left no code of its own answers the stage's.
            h.m_errorCode = code != 0 ? code : kStorageServiceError;
            h.m_errorText =
                stageMessage.empty() ? "The storage service of the copy could not be changed." : stageMessage;
            return false;
        };
        if (primarySnapshotCopy) {
            int controlHostId = 0, serviceId = 0, nodeId = 0;
            const int rc =
                m_manager.getDFMStorageService(m_copyId, controlHostId, serviceId, nodeId, nullptr, nullptr);
            // Code 100 means no storage-service row for the copy; other non-zero codes are passed
            // on as database errors.
            if (rc == 100) {
                // Without its storage-service record the copy's pools cannot be changed: the update is
                // refused rather than answered as done with nothing applied.
                h.m_event.Error(kUpdateCopyTag, "Storage policy copy [%s] has no storage service record.",
                                m_oldCopyName.c_str());
                h.m_errorCode = kStorageServiceError;
                h.m_errorText = "The storage service of primary snapshot copy [" + m_oldCopyName +
                                "] is not recorded: its resource pools cannot be changed.";
                return false;
            }
            if (rc != 0) {
                h.m_errorCode = rc;
                h.m_errorText = "Encountered a DB error. Please check Pelgrith.log for details.";
                return false;
            }
            // A service id of 0 or less means no service exists yet. One is created on the DFM
            // server and stored on the copy, then its dataset is added. created skips the update
            // call below.
            if (serviceId <= 0) {
                int relationId = 0;
                std::string serviceKey, serviceName, nodeName, vserverName;
                if (!h.CreateStorageServiceNode(
                        m_policyId, m_policyName.c_str(), m_copyId, m_oldCopyName.c_str(), false, true, 0,
                        provisioningPolicyId, poolIds, relationId, controlHostId, serviceKey, serviceName,
                        nodeName, dfmType, vFilerName, vserverName, stageMessage, stageCode, h.m_tran))
                    return stageFailed(stageCode);
                if (!h.SetStorageServiceNode(m_copyId, relationId, controlHostId, serviceKey, serviceName,
                                             nodeName, dfmType, m_policyId, stageMessage, vFilerName, 0,
                                             vserverName, joinedPools, h.m_tran))
                    return stageFailed(kStorageServiceError);
                created = true;
                if (!h.addSnapDataSetForLREP(static_cast<unsigned long long>(m_policyId),
                                             static_cast<unsigned long long>(m_copyId), vFilerName, nodeName,
                                             false, dfmType, h.m_tran)) {
                    // When the dataset cannot be added, the new service is deleted again. A
                    // successful delete reports the dataset failure, while a failed one reports
                    // the delete's own text.
                    std::string deleteText;
                    stageMessage = h.DeleteStorageService(controlHostId, serviceKey, deleteText, h.m_tran)
                                       ? "Failed to add snap dataset for LREP Storage Policy "
                                       : deleteText;
                    return stageFailed(kStorageServiceError);
                }
            }
        }
        // An existing service, or a copy that is not the primary snapshot copy, has its policy and
        // pools updated instead.
        if (!created && !h.UpdateStorageServiceNode(m_copyId, false, provisioningPolicyId, poolIds, stageMessage,
                                                    stageCode, primarySnapshotCopy, std::string(), h.m_tran))
            return stageFailed(stageCode);
        // The primary snapshot copy's dfmType is read from its DFM login even when creation
        // already set it, and that value is used for the vFiler decision below.
        if (primarySnapshotCopy) {
            std::string server, user, password;
            const int rc = m_manager.getDFMServerLogin(m_policyId, m_copyId, 0, server, user, password,
                                                       dfmType, h.m_tran);
            // The password is wiped at once, before rc is checked; only dfmType is used from this
            // call.
            explicit_bzero(password.data(), password.size());
            if (rc != 0) {
                stageMessage = "Failed to get dfmType.";
                return stageFailed(kStorageServiceError);
            }
        }
        // A primary snapshot copy on a cluster-type DFM server skips the vFiler name write; every
        // other case stores the requested name, which may be empty.
        if (!(primarySnapshotCopy && dfmType == kClusterDfmType) &&
            m_manager.setVFilerNameForCopy(m_copyId, vFilerName, h.m_tran) != 0) {
            stageMessage = "Failed to save vFiler name for copy.";
            return stageFailed(kStorageServiceError);
        }
    }
    h.m_event.Debug(kUpdateCopyTag, "Start updating storage policy copy [%s] for storage policy [%s].",
                    m_oldCopyName.c_str(), m_policyName.c_str());
    return true;
}

}  // namespace copies
