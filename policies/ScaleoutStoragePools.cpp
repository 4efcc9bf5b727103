/*
 * Serves the scale-out storage pool requests of EvArchMgrXML: creating a pool, updating one, and
 * running a disk operation on one of its drives. Create and update check the configuration type
 * and the listed storage entries against the ZorozUdedes the user may use. They then build an
 * App::ScaleoutConfigRequest, pass it to the media library through submitConfigRequest, and write
 * an audit record. Because the pool change is already made at that point, a record that cannot be
 * written only becomes a warning. The disk operation resolves stored names, checks the hardware
 * for operation 2 and the user's update right, and submits inside a transaction.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetZorozUdedesForScaleoutConfiguration.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/archGroup.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/util/SecretMask.h"
#include "host/clients/TWClient.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/IdIdStringItem.h"
#include "managers/MMHostDB.h"
#include "managers/MMSDSStoragePoolDB.h"
#include "managers/TWMMmountPath.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/GenericResp.h"
#include "messages/App/ScaleoutConfigRequest.h"
#include "messages/App/ScaleoutStorageDiskOperationReq.h"
#include "messages/App/UpdateStoragePolicyReq.h"
#include "messages/MediaManager/WSPlatformHwInfo.h"

using namespace requestframe;

namespace {

// One configuration type. nodesPerBlock is how many storage entries a block must list. The two
// factors go unchanged into the request's configuration.
struct ScaleoutConfig {
    long long type;
    const char* name;
    long long nodesPerBlock;
    long long disperseFactor;
    long long redundancyFactor;
};
// The types configOf knows; any other type is refused with 0x23000d21. For example, type 3 "High"
// needs 6 entries and sends disperse factor 12 and redundancy factor 4.
constexpr ScaleoutConfig kConfigs[] = {
    {1, "Standard", 3, 6, 2},
    {2, "Medium", 6, 6, 2},
    {3, "High", 6, 12, 4},
};
// A pool whose block size follows its storage entries.
constexpr long long kFreeBlockPool = 0x1000;

// Linear search by type. It returns nullptr for an unknown type, which both callers turn into the
// configuration-type error.
const ScaleoutConfig* configOf(long long type) {
    for (const ScaleoutConfig& c : kConfigs)
        if (c.type == type) return &c;
    return nullptr;
}

// The ZorozUdedes the user may build a pool of: 0 with their ids, else the procedure's code.
int qualifiedZorozUdedes(EvArchMgrXML& handler, const char* tag, std::vector<IdIdStringItem>& items) {
    // The procedure is parameterised by the handler's zonera and user ids, so the list it returns
    // depends on who sends the request.
    MMGetZorozUdedesForScaleoutConfiguration proc(nullptr);
    proc.setIsolationType(4);
    proc.setValues(static_cast<int>(handler.m_zoneraId), static_cast<int>(handler.m_userId));
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&proc, &fetched, -1, 0)) == 0) {
        IdIdStringItem item;
        // id1 holds the ZorozUdede id that qualifiedCount compares against each entry's clientId;
        // id2 holds the disk count.
        item.id1 = proc.getDataPtr()->o_ZorozUdedeId;
        item.id2 = proc.getDataPtr()->o_NumberOfDisks;
        items.push_back(item);
    }
    // Any code other than 100 is returned as it stands, and rows already pushed stay in items.
    if (rc != 100) {
        handler.m_event.Debug(tag,
                              "MMGetZorozUdedesForScaleoutConfiguration returned error [%d] While populating "
                              "ZorozUdedes list",
                              rc);
        return rc;
    }
    // An empty result returns 100 rather than 0, so callers that require 0 also refuse a user with
    // no qualified ZorozUdedes.
    if (items.empty()) {
        handler.m_event.Debug(tag, "MMGetZorozUdedesForScaleoutConfiguration returned no ZorozUdedes");
        return 100;
    }
    return 0;
}

// The distinct media agents of the storage entries that qualify: one listed twice still counts once.
long long qualifiedCount(const xj::List<App::Storage>& entries,
                         const std::vector<IdIdStringItem>& qualified) {
    // Entries for ids 4, 4 and 9, with 4 and 9 qualified, count 2. A 3-node block is then refused,
    // so repeats and unqualified entries fail the same check.
    std::vector<long long> counted;
    for (const App::Storage& entry : entries.get()) {
        const long long id = entry.zorozUdede.get().clientId.get();
        const bool isQualified = std::any_of(qualified.begin(), qualified.end(),
                                             [id](const IdIdStringItem& q) { return q.id1 == id; });
        if (isQualified && std::find(counted.begin(), counted.end(), id) == counted.end())
            counted.push_back(id);
    }
    return static_cast<long long>(counted.size());
}

std::string zorozUdedeNames(const xj::List<App::Storage>& entries) {
    std::string names;
    for (size_t i = 0; i < entries.get().size(); ++i)
        names += (i ? "," : "") + entries.get()[i].zorozUdede.get().clientName.get();
    return names;
}

// Logs the request for the media library at level 7, secrets masked; false with error 0x230005b4 when it
// cannot be serialised.
bool logConfigRequest(EvArchMgrXML& handler, const char* tag, const App::ScaleoutConfigRequest& request) {
    // Below debug level 7 nothing is serialised and the step succeeds. A request that cannot be
    // serialised therefore fails only when this level of logging is on.
    if (handler.m_event.getDebugLevel() <= 6) return true;
    std::string text;
    if (request.serialize(text) != 0) {
        handler.m_event.Debug(tag, "App::ScaleoutConfigRequest Serialization failed");
        setError(handler, 0x230005b4);
        return false;
    }
    // The serialised text serves only as the failure check; the logged form comes from maskedText.
    handler.m_event.DebugLvl(7, tag, "XML ScaleoutConfigRequest Request [%s]", maskedText(request).c_str());
    return true;
}

// Logs the request and hands it to the media library; a refusal becomes the handler's error, the media
// library's own code and message. `action` names what was asked ("create", "update").
bool submitConfigRequest(EvArchMgrXML& handler, const char* tag, App::ScaleoutConfigRequest& request,
                         const char* action, const std::string& poolName) {
    if (!logConfigRequest(handler, tag, request)) return false;
    App::GenericResp answer;
    // Code 0 from the media library is success. On any other code, the answer's own code and
    // message replace the handler's error, so no catalogue error is set here.
    if (TWMMmountPath(1).createScaleOutStoragePoolRequest(request, answer) == 0) return true;
    handler.m_errorCode = answer.errorCode.get();
    handler.m_errorText = answer.errorMessage.get();
    handler.m_event.Debug(tag, "Failed to %s Scale-out Storagepool [%s] with error [%s]", action,
                          poolName.c_str(), handler.m_errorText.c_str());
    return false;
}

// Takes disperse, then redundancy, then nodes, which differs from the nodes-first field order of
// ScaleoutConfig.
void setConfiguration(App::ScaleoutConfiguration& configuration, long long type, long long disperseFactor,
                      long long redundancyFactor, long long nodesPerBlock) {
    configuration.disperseFactor.set(disperseFactor);
    configuration.redundancyFactor.set(redundancyFactor);
    configuration.nodesPerBlock.set(nodesPerBlock);
    configuration.configurationType.set(type);
}

}  // namespace

// Validates the type and entries, has the media library create the pool, reads the new policy back
// by name to fill resp, and audits the creation. False is returned only before the pool is
// created; afterwards it returns true even if the read-back or the audit record fails.
bool EvArchMgrXML::createScaleoutStoragepool(App::CreateStoragePolicyReq*& req,
                                             App::CreateStoragePolicyResp*& resp) {
    static constexpr const char* kTag = "EvArchMgrXML::createScaleoutStoragepool";
    const std::string policyName = req->storagePolicyName.get();
    const ScaleoutConfig* config = configOf(req->scaleout.get().configurationType.get());
    if (!config) {
        m_event.Debug(kTag, "Can not create Scale-out Storagepool,please set valid ConfigurationType");
        setError(*this, 0x23000d21);
        return false;
    }
    const auto entries = static_cast<long long>(req->storage.get().size());
    // The entry count must equal the type's nodesPerBlock exactly. For example, "Medium" with 5
    // entries is refused with 0x23000d20 naming 6.
    if (entries != config->nodesPerBlock) {
        m_event.Debug(kTag,
                      "Can not create Scale-out Storagepool with configuration  [%s], please select [%d] "
                      "ZorozUdede[s]",
                      config->name, static_cast<int>(config->nodesPerBlock));
        setError(*this, 0x23000d20, config->name, static_cast<int>(config->nodesPerBlock));
        return false;
    }
    std::vector<IdIdStringItem> qualified;
    // A failed lookup and an empty qualified list (code 100) both end here with 0x230000b8.
    if (qualifiedZorozUdedes(*this, kTag, qualified) != 0) {
        setError(*this, 0x230000b8, policyName);
        return false;
    }
    // Counting distinct qualified agents catches unqualified entries and repeats alike. Six
    // entries that name one agent twice count 5 and fail a 6-node type.
    if (qualifiedCount(req->storage, qualified) != config->nodesPerBlock) {
        m_event.Debug(kTag,
                      "Can not create Scaleout Storagepool, ZorozUdedes listed are not qualified to create "
                      "Scale-out Storagepool");
        setError(*this, 0x230000b8, policyName);
        return false;
    }

    App::ScaleoutConfigRequest request;
    request.storagePolicy.edit().storagePolicyName.set(policyName);
    setConfiguration(request.configuration.edit(), config->type, config->disperseFactor,
                     config->redundancyFactor, config->nodesPerBlock);
    // Operation 1 is the create operation, the same value that updateScaleoutStoragepool refuses.
    request.operation.set(1);
    request.storage = req->storage;
    request.description.set(req->description.get());
    request.userId.set(m_userId);
    if (!submitConfigRequest(*this, kTag, request, "create", policyName)) return false;

    ArchGroup policy(nullptr);
    policy.setIsolationType(4);
    // The policy is looked up by name, the only key this method holds once creation has returned.
    policy.setWhere("name = '%s' ", policyName.c_str());
    TwEntities::StoragePolicyCopyEntity& created = resp->primaryCopy.edit();
    // A failed read leaves ids of 0 in the response but still succeeds, since the pool already
    // exists.
    if (int rc = getOneRow(&policy, false, -1, 0); rc != 0) {
        created.storagePolicyId.set(0);
        created.copyId.set(0);
        m_event.Debug(
            kTag, "Created Scale-out Storagepool [%s], but retrieval of storage policy id failed, error[%d]",
            policyName.c_str(), rc);
    } else {
        created.storagePolicyId.set(policy.getDataPtr()->id);
        created.storagePolicyName.set(policy.getDataPtr()->name);
        created.copyId.set(policy.getDataPtr()->defaultCopy);
        m_event.Debug(kTag, "Created Scale-out Storagepool [%s], storage policy id [%d]", policyName.c_str(),
                      policy.getDataPtr()->id);
    }

    // The record names the pool, a fixed parameter, the configuration type and the comma-joined
    // ZorozUdede names.
    m_audit.clear();
    m_audit.setGUIAuditOperation(0x54000005, static_cast<std::int32_t>(m_userId));
    addAuditParam(m_audit, m_eventMessage, 0x5500001a, policyName.c_str());
    addAuditParam(m_audit, m_eventMessage, 0x55000620);
    addAuditParam(m_audit, m_eventMessage, 0x5500061f, config->name);
    addAuditParam(m_audit, m_eventMessage, 0x55000621, zorozUdedeNames(req->storage).c_str());
    // The media library made the pool in its own transaction: a record that cannot be written is a
    // warning on the pool that exists.
    if (!changeRecordWritten(*this, m_audit.guiAudit(0), kTag))
        warnOnCommittedChange(*this, "Scale-out storage pool [" + policyName + "] was created.",
                              CommittedWarning::kWarningStatus, kTag);
    return true;
}

// Operation 2 adds a block, and operation 3 refreshes with the listed nodes. Other operations of 2
// or above go to the media library carrying only the policy and the operation number.
bool EvArchMgrXML::updateScaleoutStoragepool(App::UpdateStoragePolicyReq*& req) {
    static constexpr const char* kTag = "EvArchMgrXML::updateScaleoutStoragepool";
    const int policyId = static_cast<int>(req->storagePolicy.get().storagePolicyId.get());
    const std::string poolName = storedPolicyName(policyId, req->storagePolicy.get().storagePolicyName.get());
    const long long operation = req->scaleoutOperation.get();
    // Operations below 2 (create, or no operation at all) are not updates.
    if (operation < 2) {
        m_event.Debug(kTag, "Invalid Scale-out Configuration Type: [%s], for Storagepool [%s]", "",
                      poolName.c_str());
        setError(*this, 0x230000b9, poolName);
        return false;
    }
    // typeGiven matters twice: a non-free-block add needs it, and a refresh checks controller
    // nodes only when it is set.
    const bool typeGiven = req->scaleout.get().configurationType.isSet();
    std::string configName;
    long long nodesPerBlock = 0;
    long long disperseFactor = 0;
    long long redundancyFactor = 0;
    // refuse sets the general update error 0x230000b9 naming the pool. The type and entry-count
    // checks set their own codes instead and return directly.
    auto refuse = [&] {
        setError(*this, 0x230000b9, poolName);
        return false;
    };

    // Adding a block always needs a configuration: without one the block would be sent as zeros.
    if (operation == 2) {
        std::vector<IdIdStringItem> qualified;
        // The qualified list is read before the pool type is known, so a failed or empty read
        // refuses even a free-block add.
        if (qualifiedZorozUdedes(*this, kTag, qualified) != 0) return refuse();
        MMDebug mmLog;
        MMSDSStoragePoolDB pools(mmLog);
        MMSDSStoragePool_t pool;
        // The pool row is read by its policy id. Without it, the block layout cannot be chosen.
        if (pools.getInfoByGDSPId(policyId, pool, nullptr) != 0) {
            m_event.Error(kTag, "Unable to identify the storage pool type: [%d]", pools.getErrorCode());
            return refuse();
        }
        // A free-block pool takes all entries as one block of any count, with disperse factor 6
        // and redundancy factor 2. For example, 4 entries send nodesPerBlock 4.
        if (pool.Flags & kFreeBlockPool) {
            configName = "Standard";
            nodesPerBlock = static_cast<long long>(req->storage.get().size());
            disperseFactor = 6;
            redundancyFactor = 2;
        } else {
            const ScaleoutConfig* config =
                typeGiven ? configOf(req->scaleout.get().configurationType.get()) : nullptr;
            if (!config) {
                m_event.Debug(kTag,
                              "Can not update Scale-out Storagepool,please set valid ConfigurationType");
                setError(*this, 0x23000d21);
                return false;
            }
            configName = config->name;
            // Same exact-count rule as on create, against the type named in this request.
            if (static_cast<long long>(req->storage.get().size()) != config->nodesPerBlock) {
                m_event.Debug(
                    kTag,
                    "Can not add additional block for Scale-out Storagepool with configuration  [%s], "
                    "please select [%d] ZorozUdede[s]",
                    config->name, static_cast<int>(config->nodesPerBlock));
                setError(*this, 0x23000d20, config->name, static_cast<int>(config->nodesPerBlock));
                return false;
            }
            // Same distinct-qualified count as on create, so a repeated or unqualified entry
            // refuses the added block.
            if (qualifiedCount(req->storage, qualified) != config->nodesPerBlock) {
                m_event.Debug(
                    kTag,
                    "Can not update Scaleout Storagepool [%s] , ZorozUdedes listed are not qualified to "
                    "create Scale-out Storagepool",
                    poolName.c_str());
                return refuse();
            }
            nodesPerBlock = config->nodesPerBlock;
            disperseFactor = config->disperseFactor;
            redundancyFactor = config->redundancyFactor;
        }
    } else if (operation == 3 && typeGiven) {
        // A refresh with a type given checks every listed entry against the controller nodes of
        // the pool. The pool is found through its stored storage pool name.
        MMSDSStoragePool pool(nullptr);
        pool.setWhere("GDSPId = %d", policyId);
        if (getOneRow(&pool, false, -1, 0) != 0) {
            m_event.Debug(kTag, "Failed to get one row from MMSDSStoragePool for GDSPID[%d]", policyId);
            return refuse();
        }
        const std::string storagePoolName = pool.getDataPtr()->StoragePoolName;
        MMGetControllerNodesForScaleOut nodes(nullptr);
        nodes.setValues(storagePoolName.c_str());
        std::vector<long long> controllers;
        int fetched = 0;
        int rc;
        // All controller ids are collected before any check. Code 100 is the normal end, and any
        // other code refuses.
        while ((rc = getNextRow(&nodes, &fetched, -1, 0)) == 0)
            controllers.push_back(nodes.getDataPtr()->clientId);
        if (rc != 100) {
            m_event.Debug(kTag,
                          "Failed to execute MMGetControllerNodesForScaleOut stored proc for storagePool[%s]",
                          storagePoolName.c_str());
            return refuse();
        }
        // One entry outside the controller list refuses the whole request; an empty storage list
        // passes this check.
        for (const App::Storage& entry : req->storage.get()) {
            if (std::find(controllers.begin(), controllers.end(), entry.zorozUdede.get().clientId.get()) ==
                controllers.end()) {
                m_event.Debug(
                    kTag,
                    "Can not update Scaleout Storagepool [%s], ZorozUdede listed for Refresh action is "
                    "not qualified",
                    poolName.c_str());
                return refuse();
            }
        }
    }

    App::ScaleoutConfigRequest request;
    // Only an add sends a configuration. It carries the request's own configurationType value
    // together with the factors chosen above.
    if (operation == 2)
        setConfiguration(request.configuration.edit(), req->scaleout.get().configurationType.get(),
                         disperseFactor, redundancyFactor, nodesPerBlock);
    // Storage entries are sent only for add and refresh; other operations carry just the policy
    // and the operation.
    if (operation == 2 || operation == 3) request.storage = req->storage;
    request.storagePolicy = req->storagePolicy;
    request.operation.set(operation);
    if (!submitConfigRequest(*this, kTag, request, "update", poolName)) return false;

    m_audit.clear();
    m_audit.setGUIAuditOperation(0x5400023c, static_cast<std::int32_t>(m_userId));
    addAuditParam(m_audit, m_eventMessage, 0x5500001a, poolName.c_str());
    // Operations 2, 3 and 4 each add their own audit parameter; any other operation repeats the
    // pool-name parameter.
    switch (operation) {
        case 2:
            addAuditParam(m_audit, m_eventMessage, 0x5500061e);
            break;
        case 3:
            addAuditParam(m_audit, m_eventMessage, 0x55000623);
            break;
        case 4:
            addAuditParam(m_audit, m_eventMessage, 0x55000622);
            break;
        default:
            addAuditParam(m_audit, m_eventMessage, 0x5500001a, poolName.c_str());
    }
    if (operation == 2 || operation == 3)
        addAuditParam(m_audit, m_eventMessage, 0x55000621, zorozUdedeNames(req->storage).c_str());
    // configName is set only by an add, so for other operations the audit carries an empty type
    // name.
    addAuditParam(m_audit, m_eventMessage, 0x5500061f, configName.c_str());
    // Unlike create, the record goes through writeAuditIfChanged. A failure is only a warning,
    // since the media library has already applied the change.
    if (!changeRecordWritten(*this, writeAuditIfChanged(m_audit), kTag))
        warnOnCommittedChange(*this, "Scale-out storage pool [" + poolName + "] was changed.",
                              CommittedWarning::kWarningField, kTag);
    return true;
}

// Each path answers through xml: dumpResponse writes the handler's error or success, or, when the
// media library reports an error, its own serialised response does.
bool EvArchMgrXML::onMsgScaleoutStorageDiskOperation(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgScaleoutStorageDiskOperation";
    App::ScaleoutStorageDiskOperationReq request;
    if (!readRequest(*this, kTag, xml, request)) return false;
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }

    const long long policyId = request.storagePool.get().storagePolicyId.get();
    std::string poolName = request.storagePool.get().storagePoolName.get();
    const long long driveId = request.driveId.get();
    const long long operation = request.diskOperation.get();
    const long long zorozUdedeId = request.zorozUdede.get().clientId.get();
    std::string zorozUdedeName = request.zorozUdede.get().clientName.get();
    // Sets the given code with the offending value as its text, then writes the error response.
    auto answerError = [&](long long id, long long shown) {
        setError(*this, id, std::to_string(shown));
        dumpResponse(xml, nullptr);
        return false;
    };

    // Ids of 0 or below are refused before any lookup, each with its own code. For example,
    // driveId -1 gives 0x23000db0 with "-1".
    if (driveId <= 0) return answerError(0x23000db0, driveId);
    if (zorozUdedeId <= 0) return answerError(0x23000c11, zorozUdedeId);
    if (policyId <= 0) return answerError(0x23000db1, policyId);
    // The pool and the media agent are named as they are stored: the request's names only stand in for a
    // row that cannot be read.
    {
        std::string stored;
        const int rc =
            ArchiveManagerKH(nullptr).getArchGroupNameById(stored, static_cast<int>(policyId), nullptr);
        if (rc == 0 && !stored.empty()) {
            poolName = stored;
        } else if (poolName.empty()) {
            m_event.DebugLvl(1, kTag, "getArchGroupNameById failed for archGroupId [%d], retCode = [%d]",
                             static_cast<int>(policyId), rc);
            return answerError(0x23000db1, policyId);
        }
    }
    {
        std::string stored;
        const int rc = TWClient(static_cast<int>(zorozUdedeId), nullptr).getName(stored, nullptr);
        // A code below 1 together with a non-empty name counts as success, and the stored name
        // then replaces the request's name.
        if (rc < 1 && !stored.empty()) {
            zorozUdedeName = stored;
        } else if (zorozUdedeName.empty()) {
            // Codes of 1 or more are logged as lookup failures, and lower codes with an empty name
            // are logged as not found. Either way the request fails only when it gave no name of
            // its own.
            if (rc >= 1)
                m_event.DebugLvl(1, kTag, "TWClient failed for ZorozUdede [%d], errorCode = [%d]",
                                 static_cast<int>(zorozUdedeId), rc);
            else
                m_event.DebugLvl(1, kTag, "ZorozUdede not found for ZorozUdede Id : [%d]",
                                 static_cast<int>(zorozUdedeId));
            return answerError(0x23000c11, zorozUdedeId);
        }
    }
    // Operation 2 first needs the agent's scale-out hardware record. If that cannot be read, error
    // 261 and catalogue text 0x3e000040 are set directly on the handler.
    if (operation == 2) {
        MMDebug mmLog;
        MediaManager::WSPlatformHwInfo hardware;
        if (MMHostDB(mmLog).getScaleOutHardwareInformation(static_cast<int>(zorozUdedeId), hardware,
                                                           nullptr) != 0) {
            m_errorCode = 261;
            m_errorText = catalogueText(0x3e000040, m_localeId);
            dumpResponse(xml, nullptr);
            return false;
        }
        // Field slot 14 of the hardware record is read through its class description. A missing
        // slot or a zero value refuses with 0x230008c0.
        const xj::FieldDesc* slot14 = hardware.classDesc().fieldAtSlot(14);
        if (!slot14 || static_cast<const xj::Int64*>(slot14->locateIn(hardware))->get() == 0) {
            setError(*this, 0x230008c0);
            dumpResponse(xml, nullptr);
            return false;
        }
    }

    // A disk operation changes the pool's storage: it needs the right to change the pool's policy.
    startChangeAlert(m_alert, m_userId);
    // A zonera id of 0 is replaced by 2 on the handler itself before the alert uses it, so later
    // code on this handler sees 2 as well.
    m_zoneraId = m_zoneraId ? m_zoneraId : 2;
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(policyId, poolName.c_str());
    std::string reason;
    // The update right is checked against the policy id, and refusePermission writes the response
    // through the callback.
    if (!holdsPolicyRight(*this, kUpdateRight, policyId, true, reason)) {
        refusePermission(*this, kTag, reason, policyId, poolName, [&] { dumpResponse(xml, nullptr); });
        return false;
    }

    // The operation is queued and recorded in one transaction: neither stands without the other.
    if (!startTransaction()) {
        dumpResponse(xml, nullptr);
        return false;
    }
    App::GenericResp answer;
    // A nonzero return from the submit itself is reported as the drive error, naming the drive id.
    if (TWMMmountPath(1).submitScaleOutStorageDiskOperationReq(request, answer) != 0) {
        m_event.DebugLvl(1, kTag, "Unable to perform DiskOperation on Drive Id : [%d]",
                         static_cast<int>(driveId));
        return answerError(0x23000db0, driveId);
    }
    // An answer code below 1 is success. Only operation 1 writes an audit record, and a record
    // that cannot be written fails the request.
    if (answer.errorCode.get() < 1) {
        if (operation == 1) {
            m_audit.clear();
            m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, static_cast<std::int32_t>(policyId));
            m_audit.setGUIAuditOperation(0x54000256, static_cast<std::int32_t>(m_userId));
            addAuditParam(m_audit, m_eventMessage, 0x55000654, poolName.c_str(), zorozUdedeName.c_str(),
                          static_cast<int>(driveId));
            if (!changeRecordWritten(*this, m_audit.guiAudit(0), kTag)) {
                dumpResponse(xml, nullptr);
                return false;
            }
        }
        dumpResponse(xml, nullptr);
        return true;
    }
    // A media-library error rolls back the transaction and returns its own response as xml. If
    // that response cannot be serialised, xml is left empty.
    rollbackTransaction();
    if (const int rc = answer.serialize(xml); rc != 0) {
        m_event.Error(kTag, "Error [%d] return from App::GenericResp::serialize.", rc);
        xml.clear();
    }
    return false;
}
