// The log data of listed subclients of database agents moves with their instance or backup set: the
// target becomes the log storage policy of each instance (of the instance-level agent types) and of each
// backup set (of the backup-set-level types), by one properties request for each level that the
// configuration-properties library carries out in the request's transaction, so that a failure of either
// is undone as a whole by the caller's rollback.
#include "configuration/LogPolicyChange.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "core/util/IsOneOf.h"

namespace configrequest {

namespace {

// Builds and sends the requests that make a target storage policy the log storage policy of the
// instances and backup sets behind a list of subclients. buildLogPolicyRequests sorts each entity
// by agent type into the instance request or the backup-set request and adds each instance or
// backup set once. It fills a request's header only when that request got an entity, using the
// anonymous helpers for the policy, device and header values. changeLogStoragePolicy then
// serializes and hands over the backup-set request before the instance request, both on the
// frame's transaction, and stops at the first failure.
constexpr const char* kTag = "setArchiveGroup";
// Written as the entityType of each association: entries of the instance request get
// kInstanceEntity and entries of the backup-set request get kBackupSetEntity.
constexpr long long kInstanceEntity = 5, kBackupSetEntity = 6;
// What the configuration-properties library reads in the headers of these requests.
constexpr long long kHeaderLocaleValue = 66, kHeaderUserValue = 13;

// Called only for a request that has at least one association, so an empty request keeps an unset
// header; both the locale and the user block get a fixed flag value beside the caller's ids.
void fillHeader(TwEntities::ProcessingInstructionInfo& header, long long userId, long long localeId) {
    header.locale.edit().localeFlag.set(kHeaderLocaleValue);
    header.locale.edit().localeId.set(localeId);
    header.user.edit().userId.set(userId);
    header.user.edit().userFlag.set(kHeaderUserValue);
}

// The policy reference every property block uses; only the id is set, so targetId 12 gives an
// entity whose storagePolicyId is 12 and nothing else.
TwEntities::StoragePolicyEntity policyEntity(int targetId) {
    TwEntities::StoragePolicyEntity entity;
    entity.storagePolicyId.set(targetId);
    return entity;
}

// Wraps the policy reference in a storage device for the agent blocks that take a device rather
// than a bare policy.
App::StorageDevice storageDevice(int targetId) {
    App::StorageDevice device;
    device.storagePolicy.set(policyEntity(targetId));
    return device;
}

// The agent type's property block of the instance properties, naming the target.
void setInstanceBlock(App::InstanceProperties& p, long long appTypeId, int targetId) {
    // Types 104 and 125 take the bare policy entity in logStoragePolicy, the others a device in
    // logStorageDevice; the caller passes only these eight types, so the default case is not
    // reached from it.
    switch (appTypeId) {
        case 3:
            p.agent3.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        case 22:
            p.agent22.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        case 61:
            p.agent61.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        case 80:
            p.agent80.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        case 81:
            p.agent81.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        case 104:
            p.agent104.edit().logStoragePolicy.set(policyEntity(targetId));
            break;
        case 125:
            p.agent125.edit().logStoragePolicy.set(policyEntity(targetId));
            break;
        case 135:
            p.agent135.edit().logStorageDevice.set(storageDevice(targetId));
            break;
        default:
            break;
    }
}

}  // namespace

// One shared properties block serves all instances, so entities of two agent types (say 3 and 104)
// each set their own block in it and the request carries both. Duplicates are found by a linear
// scan of what was already added: instances by instanceId alone, backup sets by backupSetId alone,
// so entities with instance ids 7, 7 and 9 of type 3 yield two instance associations. sourceId is
// only logged.
LogPolicyRequests buildLogPolicyRequests(const std::vector<LogEntity>& entities, int sourceId, int targetId,
                                         long long userId, long long localeId, EvEvent& log) {
    LogPolicyRequests requests;
    // References into the requests being returned, so adding through them fills the result
    // directly.
    auto& instances = requests.instances.instances.edit().associations;
    auto& backupSets = requests.backupSets.backupSets.edit().associations;
    for (const LogEntity& e : entities) {
        // Agent types outside both lists are skipped without a message and appear in neither
        // request.
        if (isOneOf<long long>(e.appTypeId, {3, 22, 61, 80, 81, 104, 125, 135})) {
            if (std::any_of(
                    instances.get().begin(), instances.get().end(),
                    [&](const TwEntities::GenericEntity& i) { return i.instanceId.get() == e.instanceId; }))
                continue;
            // Logged once per distinct instance, after the duplicate check; backup sets are added
            // without a message.
            log.DebugLvl(4, kTag,
                         "Performing Reassociation of Log storage policy for instance [%d]. From SP: "
                         "[%d], To SP: [%d]",
                         static_cast<int>(e.instanceId), sourceId, targetId);
            TwEntities::GenericEntity& instance = instances.add();
            instance.clientId.set(e.clientId);
            instance.instanceId.set(e.instanceId);
            instance.appTypeId.set(e.appTypeId);
            instance.entityType.set(kInstanceEntity);
            // Called for each added instance; repeated agent types set the same block to the same
            // target again.
            setInstanceBlock(requests.instances.properties.edit(), e.appTypeId, targetId);
        } else if (isOneOf<long long>(e.appTypeId, {37, 62, 103})) {
            if (std::any_of(
                    backupSets.get().begin(), backupSets.get().end(),
                    [&](const TwEntities::GenericEntity& b) { return b.backupsetId.get() == e.backupSetId; }))
                continue;
            TwEntities::GenericEntity& backupSet = backupSets.add();
            backupSet.clientId.set(e.clientId);
            backupSet.instanceId.set(e.instanceId);
            backupSet.backupsetId.set(e.backupSetId);
            backupSet.appTypeId.set(e.appTypeId);
            backupSet.entityType.set(kBackupSetEntity);
        }
    }
    // The backup-set request carries one logProperties block for all its associations, set
    // together with its header only when at least one backup set was added.
    if (!backupSets.get().empty()) {
        requests.backupSets.properties.edit().logProperties.edit().logStoragePolicy.set(
            policyEntity(targetId));
        fillHeader(requests.backupSets.header.edit(), userId, localeId);
    }
    // An instance request with no associations keeps an unset header, and changeLogStoragePolicy
    // does not send it.
    if (!instances.get().empty()) fillHeader(requests.instances.header.edit(), userId, localeId);
    return requests;
}

// Both library calls run on frame.m_tran, so a false return after the backup-set call succeeded
// leaves that change in the transaction for the caller to roll back. Returns true, having sent
// nothing, when neither request has an association.
bool changeLogStoragePolicy(EvArchMgrXML& frame, const std::vector<LogEntity>& entities, int sourceId,
                            int targetId) {
    LogPolicyRequests requests =
        buildLogPolicyRequests(entities, sourceId, targetId, frame.m_userId, frame.m_localeId, frame.m_event);
    std::string xml;
    if (!requests.backupSets.backupSets.get().associations.get().empty()) {
        // A non-zero serialize code is logged at debug level only and ends the call before this
        // level's request reaches the library.
        if (const int rc = requests.backupSets.serialize(xml, false)) {
            frame.m_event.Debug(
                kTag, "Failed to serialize App::SetBackupsetPropertiesRequest with error [%d].", rc);
            return false;
        }
        LibConfigBackupSetProp properties(0, frame.m_tran);
        if (properties.handleSetBackupsetPropertiesRequest(xml, nullptr) != 0) {
            frame.m_event.Error(kTag,
                                "Unable to modify Log Storage Policy, error returned from "
                                "LibConfigBackupSetProp::handleSetBackupsetPropertiesRequest.");
            return false;
        }
    }
    // Reached only after the backup-set request succeeded or was skipped; xml is handed to
    // serialize again for this request.
    if (!requests.instances.instances.get().associations.get().empty()) {
        if (const int rc = requests.instances.serialize(xml, false)) {
            frame.m_event.Debug(
                kTag, "Failed to serialize App::UpdateInstancePropertiesRequest with error [%d].", rc);
            return false;
        }
        LibConfigInstanceProp properties(0, frame.m_tran);
        if (properties.UpdateInstanceProperties(xml, nullptr) != 0) {
            frame.m_event.Error(kTag,
                                "Unable to modify Log Storage Policy, error returned from "
                                "LibConfigInstanceProp::setInstanceProperties.");
            return false;
        }
    }
    return true;
}

}  // namespace configrequest
