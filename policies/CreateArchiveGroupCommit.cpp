// Last phase of storage policy creation: the audit record, in the creation's transaction, and the commit;
// then the links of the new copies to the global policy the request names or the copy's own deduplication
// stores, the storage pool's client group, the dependent copy in the response and the alert. What follows
// the commit never undoes it: a step that fails there is a warning on the created policy.
#include <utility>

#include "Db/Proc/ArchGetDependentCopyListByEntity.h"
#include "Db/Tbl/archGroup.h"
#include "core/ChangeRecord.h"
#include "core/CommitGuard.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "policies/CreateArchiveGroup.h"

namespace createpolicy {

namespace {

constexpr int kPolicyCreatedAudit = 0x54000005;
constexpr int kStoragePoolEntity = 160;
constexpr int kStoreOperationCreate = 1;

// Step 1: the policy and its copies are stored for good only when the commit succeeds.
bool commit(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    const int rc = handler.commitTransaction();
    if (rc == 0) return true;
    const std::string error = handler.m_tran ? handler.m_tran->getErrorStr(rc) : std::string();
    work.log("Failed to commit the storage policy [%s]: %s", work.policyName.c_str(), error.c_str());
    handler.rollbackTransaction();
    // A result that the data path guard refused is answered with its refusal.
    if (rc == DB_ERR_REFUSED) {
        const CommitFailure failure = commitFailure(rc, handler.m_localeId);
        return work.refuseWithText(failure.code, failure.text);
    }
    return work.refuse(0x230000B8, work.policyName);
}

// Steps 2 and 3: links to the global policy, or the copy's own deduplication stores. The link's handler
// deletes the new policy itself when the link fails: it is told what this request created.
bool linkOrCreateStores(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    const int primary = static_cast<int>(work.primaryCopyId);
    handler.m_createdInRequest = {static_cast<int>(work.policyId),
                                  {primary, static_cast<int>(work.snapCopyId)}};
    bool linkSnapshotCopy = false;
    if (work.dedupeFlags & kDedupeGlobalPolicy) {
        if (!handler.useGlobalDedup(primary, work.globalPolicyId)) {
            work.log("Failed to point primary copy to global deduplication database.");
            return false;
        }
        linkSnapshotCopy = true;
    } else if (work.dedupeFlags & kDedupeOwnStore) {
        work.copy.dedupeStore.edit().store.edit().storeOperation.set(kStoreOperationCreate);
        App::StoragePolicyCopyInfo* description = &work.copy;
        if (!handler.createParallelDedupStoresForCopy(description, primary, work.copyName, work.policyName,
                                                      false)) {
            work.log("Failed to create deduplication database.");
            return false;
        }
    } else if (work.extendedFlags & kExtendedGlobalPolicy) {
        if (!handler.useGlobalStoragePolicy(primary, work.globalPolicyId)) {
            work.log("Failed to point primary copy to global storage policy [%d].", work.globalPolicyId);
            return false;
        }
        linkSnapshotCopy = true;
    }
    if (linkSnapshotCopy && work.snapCopyId > 0 && work.snapLibraryId == 0 &&
        !handler.useGlobalStoragePolicy(static_cast<int>(work.snapCopyId), work.globalPolicyId)) {
        work.log("Failed to point SnapCopyId to global storage policy [%d].", work.globalPolicyId);
        return false;
    }
    return true;
}

// Step 4: a storage pool shares its ZorozUdedes with the client group the request names.
bool associateClientGroup(PolicyCreation& work) {
    const TwEntities::ClientGroupEntity& group = work.request.clientGroup.get();
    if (!(work.dedupeFlags & kDedupeStoragePool) || group.clientGroupName.get().empty() ||
        group.clientGroupId.get() <= 0)
        return true;
    // The record names the group as it is stored.
    const std::string groupName = requestframe::storedClientGroupName(
        work.policyId, group.clientGroupId.get(), group.clientGroupName.get());
    if (work.handler.AssociateClientGroupToStoragePool(static_cast<int>(work.policyId),
                                                       static_cast<int>(group.clientGroupId.get()), groupName,
                                                       true, nullptr))
        return true;
    work.log("Failed to associate Client Group with Storage Pool.");
    return false;
}

// Step 5: the first copy that depends on the new storage pool.
void fillDependentCopy(PolicyCreation& work) {
    if (!(work.dedupeFlags & kDedupeOwnStore) || (work.dedupeFlags & kDedupeGlobalPolicy)) return;
    ArchGetDependentCopyListByEntity dependents(nullptr);
    dependents.setValues(static_cast<int>(work.policyId), kStoragePoolEntity);
    int fetched = 0;
    if (getNextRow(&dependents, &fetched, -1, 0) != 0) return;
    const ArchGetDependentCopyListByEntity_t& row = *dependents.getDataPtr();
    TwEntities::StoragePolicyCopyEntity& dependent = work.response.dependentCopy.edit();
    dependent.copyId.set(row.copyId);
    dependent.copyName.set(row.copyName);
    dependent.storagePolicyId.set(row.spId);
    dependent.storagePolicyName.set(row.spName);
}

// The record of the creation, with the links and storage it names, written before the commit: the policy
// and its record commit together. False, with the handler's error set, when it cannot be written.
bool auditCreation(PolicyCreation& work) {
    const App::CreateStoragePolicyReq& request = work.request;
    const bool ownStorage = !(work.dedupeFlags & kDedupeGlobalPolicy) &&
                            !(work.extendedFlags & (kExtendedGlobalAuxCopy | kExtendedGlobalPolicy));
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, static_cast<std::int32_t>(work.policyId));
    audit.setGUIAuditOperation(kPolicyCreatedAudit, static_cast<std::int32_t>(work.handler.m_userId));
    addAuditParam(audit, message, 0x5500001A, work.policyName.c_str());
    addAuditParam(audit, message, 0x5500001B, work.copyName.c_str());
    // The linked policies are named as they are stored.
    for (const auto& [linked, messageId] : {std::pair{&request.incrementalPolicy.get(), 0x55000023},
                                            std::pair{&request.logPolicy.get(), 0x550006D8}})
        if (linked->storagePolicyId.get() > 0)
            addAuditParam(
                audit, message, messageId,
                requestframe::storedPolicyName(linked->storagePolicyId.get(), linked->storagePolicyName.get())
                    .c_str());
    if (ownStorage) {
        const auto& library = work.copy.library.get();
        const auto& zorozUdede = work.copy.zorozUdede.get();
        addAuditParam(
            audit, message, 0x550000BF,
            requestframe::storedLibraryName(library.libraryId.get(), library.libraryName.get()).c_str());
        // The media agent is named by the host name that the request frame read for its id.
        addAuditParam(audit, message, 0x550000C3, zorozUdede.clientName.get().c_str());
    }
    if (!(work.dedupeFlags & kDedupeGlobalPolicy) && !work.copyArgs.keyProviderName.empty())
        addAuditParam(audit, message, 0x55000595, work.copyArgs.keyProviderName.c_str());
    return changeRecordWritten(work.handler, audit.guiAudit(0), kWorkerTag);
}

bool policyStillExists(const PolicyCreation& work) {
    ArchGroup policies(nullptr);
    policies.setIsolationType(4);
    policies.setWhere("id = %d ", static_cast<int>(work.policyId));
    return getOneRow(&policies, false, -1, 0) == 0;
}

}  // namespace

bool commitAndAnnounce(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    if (!auditCreation(work) || !commit(work)) return false;

    const bool linked = linkOrCreateStores(work) && associateClientGroup(work);
    if (linked) fillDependentCopy(work);

    // The committed policy is announced even when a step after the commit failed, unless the link's
    // handler has deleted it again; the answer then says that it was created and what did not follow.
    if (!linked && !policyStillExists(work)) {
        work.log("Storage policy [%s] was removed after its link failed.", work.policyName.c_str());
        return false;
    }
    if (!linked)
        warnOnCommittedChange(handler, "Storage policy [" + work.policyName + "] was created.",
                              CommittedWarning::kWarningStatus, kWorkerTag);
    handler.m_alert.getMsgString() += "Storage Policy added.\n";
    if (sendChangeAlert(handler.m_alert) != 0)
        work.log("The alert of storage policy [%s] could not be sent.", work.policyName.c_str());
    return true;
}

}  // namespace createpolicy
