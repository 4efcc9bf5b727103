// Keeping a snapshot copy's DFM storage service in step: its node's provisioning policy and resource pools
// change with the copy, a cluster primary copy's destination volume moves with its vserver, and a node
// (or the whole service with its last node) is removed on request. The DFM server and the vserver are not
// transactional: what a step did on them before a later failure is undone where it can be, and named in
// the error text where it cannot.
#include <memory>
#include <string>
#include <vector>

#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "Db/Tbl/archGroupCopy.h"
#include "controls/StorageServiceSteps.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMSnapAPI.h"

namespace {

using namespace storageservices;

const char* const kNoServiceText = "Unable to find the Storage Service ID.";

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ";") + name;
    return text;
}

// Forgets a node the server no longer has: the copy's map row, the node with its information, and the
// relation once no node of it is left. 0, or the code of the statement that failed.
int forgetNode(int copyId, int relationId, int nodeId, DBtran* tran) {
    SMCopyToRelationMap map(tran);
    map.setWhere("ArchGroupCopyId = %d", copyId);
    int rc = map.rowDelete();
    if (rc == 0 && nodeId > 0) {
        SMRelationNodeInfo info(tran);
        info.setWhere("SMRelationNodeId = %d", nodeId);
        rc = info.rowDelete();
        SMRelationNode node(tran);
        node.setWhere("SMRelationNodeId = %d", nodeId);
        if (rc == 0) rc = node.rowDelete();
    }
    if (rc != 0 || relationId <= 0) return rc;
    SMRelationNode others(tran);
    others.setWhere("SMRelationId = %d", relationId);
    rc = getOneRow(&others, false, -1, 0);
    if (rc != 100) return rc;
    SMRelation relation(tran);
    relation.setWhere("SMRelationId = %d", relationId);
    return relation.rowDelete();
}

// The copy's node row: its ids, its destination volume and that volume's vserver host.
struct CopyNode {
    int relationId = 0;
    int nodeId = 0;
    std::string volume;
    int vserverHostId = 0;
};

int readCopyNode(int copyId, CopyNode& node, DBtran* tran) {
    SMCopyToRelationMap map(tran);
    map.setWhere("ArchGroupCopyId = %d", copyId);
    int rc = getOneRow(&map, false, -1, 0);
    if (rc != 0) return rc;
    node.relationId = map.getDataPtr()->SMRelationId;
    node.nodeId = map.getDataPtr()->SMRelationNodeId;
    SMRelationNode row(tran);
    row.setWhere("SMRelationNodeId = %d", node.nodeId);
    rc = getOneRow(&row, false, -1, 0);
    if (rc == 0) {
        node.volume = row.getDataPtr()->vFiler;
        node.vserverHostId = row.getDataPtr()->vFilerId;
    }
    return rc == 100 ? 0 : rc;
}

// After the server removed the copy's node: its rows go too, or the text says the server and the
// database now differ.
bool forgetRemovedNode(int copyId, std::string& errorText, DBtran* tran) {
    CopyNode node;
    if (readCopyNode(copyId, node, tran) == 0 && forgetNode(copyId, node.relationId, node.nodeId, tran) == 0)
        return true;
    errorText = std::string(kDbErrorText) + " The storage service node was removed from the DFM server.";
    return false;
}

// The copy's service and node as the id-keyed client knows them: their keys hold the decimal ids.
int dfmIdsOfCopy(int copyId, int& controlHostId, int& storageServiceId, int& nodeId, int* nodeCount,
                 DBtran* tran) {
    ArchiveManagerKH manager(nullptr);
    std::string serviceKey, nodeKey;
    const int rc = manager.getDFMStorageService(copyId, controlHostId, serviceKey, nodeKey, nodeCount, tran);
    if (rc != 0) return rc;
    if (!idFromKey(serviceKey, storageServiceId)) storageServiceId = 0;
    if (!idFromKey(nodeKey, nodeId)) nodeId = 0;
    return 0;
}

// The copy node's resource pools, joined.
bool writeNodePools(int nodeId, const std::string& poolText, DBtran* tran) {
    SMRelationNodeInfo info(tran);
    info.setWhere("SMRelationNodeId = %d", nodeId);
    return info.rowUpdate("ResourcePools = '%s'", poolText.c_str()) == 0;
}

// Destroys the volume a committed move left behind; false with the reason in `text` when it stays.
bool removeOldVolume(EvArchMgr& mgr, const EvArchMgr::VolumeMove& move, std::string& text) {
    std::string error;
    if (move.oldVolume.empty() || mgr.deleteVolume(move.oldHostId, move.oldVolume, error, nullptr))
        return true;
    const std::string what = "The old volume [" + move.oldVolume + "] could not be removed: " + error;
    EvEvent().Error("UpdateStorageServiceNode", "The move of copy [%d] is committed. %s", move.copyId,
                    what.c_str());
    text += (text.empty() ? "" : " ") + what;
    return false;
}

// Destroys the new volume of a move that was not committed, and says so in `text`; false when it stays.
bool removeNewVolume(EvArchMgr& mgr, const EvArchMgr::VolumeMove& move, std::string& text) {
    std::string error;
    const bool removed = mgr.deleteVolume(move.newHostId, move.newVolume, error, nullptr);
    const std::string what = "The new volume [" + move.newVolume +
                             (removed ? "] is removed again." : "] could not be removed: " + error);
    EvEvent().Error("UpdateStorageServiceNode", "The move of copy [%d] was not committed. %s", move.copyId,
                    what.c_str());
    text += (text.empty() ? "" : " ") + what;
    return removed;
}

}  // namespace

bool EvArchMgr::finishVolumeMoves(std::string& warning) {
    bool all = true;
    for (const VolumeMove& move : m_volumeMoves) all = removeOldVolume(*this, move, warning) && all;
    m_volumeMoves.clear();
    return all;
}

bool EvArchMgr::undoVolumeMoves(std::string& text) {
    bool all = true;
    for (const VolumeMove& move : m_volumeMoves) all = removeNewVolume(*this, move, text) && all;
    m_volumeMoves.clear();
    return all;
}

bool EvArchMgr::UpdateStorageServiceNode(int copyId, bool remove, std::string provisioningPolicy,
                                         std::vector<std::string>& resourcePools, std::string& errorText,
                                         int& errorCode, bool primary, std::string vserverName,
                                         DBtran* tran) {
    static const char* const kTag = "UpdateStorageServiceNode";
    EvEvent log;
    DBtran own;
    if (!tran) {
        if (own.startTran() != 0) return false;
        tran = &own;
    }
    auto fail = [&](const std::string& text) {
        errorText = text;
        if (tran == &own) own.rollbackTran();
        return false;
    };
    auto succeed = [&]() {
        if (tran == &own && own.commitTran() != 0) return fail(kDbErrorText);
        return true;
    };

    ArchiveManagerKH manager(nullptr);
    int controlHostId = 0, nodeCount = 0;
    std::string serviceKey, nodeKey;
    const int found = manager.getDFMStorageService(copyId, controlHostId, serviceKey, nodeKey,
                                                   remove ? &nodeCount : nullptr, tran);
    if (found == 100) return succeed();
    if (found != 0) return fail(kDbErrorText);
    if (serviceKey.empty()) {
        errorText = kNoServiceText;
        return succeed();
    }

    rules::DfmLogin login;
    if (!readDfmLogin(0, copyId, 0, login, tran)) return fail(kDbErrorText);
    std::unique_ptr<ManageONTAPDFMBase> client =
        rules::connectThroughControlHost(log, kTag, controlHostId, login);
    if (!client) return fail(connectFailure(login.host));
    if (const char* failure = recordDfmType(controlHostId, login.dfmType, tran)) return fail(failure);
    const std::string poolText = joined(resourcePools);

    if (login.dfmType == kClusterDfmType && primary) {
        CopyNode old;
        if (readCopyNode(copyId, old, tran) != 0) return fail(kDbErrorText);
        if (remove) {
            // The volume is the copy's only trace on the vserver: a removal that failed is reported, and
            // the node stays recorded so that it can be tried again.
            if (!old.volume.empty() && !deleteVolume(old.vserverHostId, old.volume, errorText, tran))
                return fail("Unable to remove volume [" + old.volume + "]: " + errorText);
            if (forgetNode(copyId, old.relationId, old.nodeId, tran) != 0) return fail(kDbErrorText);
            return succeed();
        }
        if (vserverName.empty())
            return fail(
                "Vserver has to be chosen in the provisoning policy tab of the primary snap copy for this "
                "type "
                "of policy.");
        TWMMSnapAPI arrays(1);
        SMControlHostInfo vserver;
        if (arrays.getControlHostInfoByHostName(vserverName, vserver) != 1) {
            errorCode = kUnknownVserverCode;
            return fail(
                "Vserver does not exist in Array Management.Add vserver Login credentials in Array "
                "Management.");
        }
        if (vserver.controlHostId != old.vserverHostId) {
            SMDataSetToSubClientMap dataSets(tran);
            dataSets.setWhere("SMRelationId = %d AND AppId <> %d ", old.relationId, 0);
            const int rc = getOneRow(&dataSets, false, -1, 0);
            log.Error("Function", "%d ", rc);
            if (rc != 100)
                return fail("Not allowed to change vservers once jobs have run for the storage policy copy.");

            // The new volume is made and recorded first; the old one goes only after the commit, so that
            // neither a failure on the way nor a rollback leaves the copy's row naming a destroyed volume.
            std::string alias;
            if (localZoneraAlias(tran, alias) != 0) return fail(kDbErrorText);
            std::string volume = destinationVolumeName(alias, vserverName, copyId);
            if (!CreateDestinationVolumeNOSB(volume, vserverName, poolsNamed(resourcePools), client.get(),
                                             errorText, errorCode, copyId))
                return fail(errorText.empty() ? std::string("Volume Create Failed") : errorText);
            // Takes the new volume away again after a later failure, naming it when that fails too.
            auto undoVolume = [&](std::string text) {
                std::string removeError;
                if (!deleteVolume(vserver.controlHostId, volume, removeError, tran))
                    text += " The new volume [" + volume + "] could not be removed: " + removeError;
                return fail(text);
            };
            SMRelationNode node(tran);
            node.setWhere("SMRelationNodeId = %d", old.nodeId);
            if (volume.size() >= sizeof(SMRelationNode_t::vFiler) ||
                node.rowUpdate("vFiler = '%s',vFilerId =%d", volume.c_str(), vserver.controlHostId) != 0)
                return undoVolume(kDbErrorText);
            if (!writeNodePools(old.nodeId, poolText, tran)) return undoVolume(kDbErrorText);
            const VolumeMove move{copyId, old.vserverHostId, old.volume, vserver.controlHostId, volume};
            if (tran != &own) {
                m_volumeMoves.push_back(move);
                return true;
            }
            if (own.commitTran() != 0) {
                own.rollbackTran();
                errorText = kDbErrorText;
                removeNewVolume(*this, move, errorText);
                return false;
            }
            // The move is committed: an old volume that stays is a warning on it.
            std::string warning;
            if (!removeOldVolume(*this, move, warning)) errorText = warning;
            return true;
        }
        if (!writeNodePools(old.nodeId, poolText, tran)) return fail(kDbErrorText);
        return succeed();
    }

    if (remove) {
        const bool removed = nodeCount > 1 ? client->deleteStorageServiceNode(serviceKey, nodeKey, false)
                                           : client->deleteStorageService(serviceKey, true, false);
        if (!removed) return fail(rules::lastDfmError(*client));
        if (!forgetRemovedNode(copyId, errorText, tran)) return fail(errorText);
        return succeed();
    }

    std::vector<StorageServiceInfo> services;
    if (!client->DFMStorageServiceList(services, serviceKey)) return fail(rules::lastDfmError(*client));
    std::vector<StgSrvcNodeInfo> changed;
    for (StorageServiceInfo& service : services) {
        if (service.storageServiceKey != serviceKey) continue;
        for (StgSrvcNodeInfo& node : service.nodes) {
            if (node.nodeKey != nodeKey) continue;
            node.provisioningPolicyKey = provisioningPolicy;
            node.provisioningPolicyName.clear();
            node.resourcePools = poolsNamed(resourcePools);
            changed.push_back(node);
        }
    }
    if (!client->modifyStorageService(serviceKey, changed, "", "")) return fail(rules::lastDfmError(*client));
    return succeed();
}

bool EvArchMgr::UpdateStorageServiceNode(int copyId, bool remove, int provisioningPolicyId,
                                         std::vector<int>& resourcePoolIds, std::string& errorText,
                                         DBtran* tran) {
    static const char* const kTag = "UpdateStorageServiceNode";
    EvEvent log;
    int controlHostId = 0, serviceId = 0, nodeId = 0, nodeCount = 0;
    const int found = dfmIdsOfCopy(copyId, controlHostId, serviceId, nodeId, &nodeCount, tran);
    if (found == 100) return true;
    if (found != 0) {
        errorText = kDbErrorText;
        return false;
    }
    if (serviceId < 1) {
        errorText = kNoServiceText;
        return true;
    }
    rules::DfmLogin login;
    if (!readDfmLogin(0, copyId, 0, login, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    std::unique_ptr<ManageONTAPDFM> client = rules::connectByIds(log, kTag, controlHostId, login);

    if (remove) {
        const bool removed = nodeCount > 1 ? client->DFMStorageServiceDeleteNode(serviceId, nodeId, false)
                                           : client->DFMStorageServiceDelete(serviceId, true, false);
        if (!removed) {
            errorText = rules::lastDfmError(*client);
            return false;
        }
        return forgetRemovedNode(copyId, errorText, tran);
    }

    std::vector<StorageServiceInfo> services;
    if (!client->DFMStorageServiceList(services, serviceId)) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    std::vector<StgSrvcNodeInfo> changed;
    for (StorageServiceInfo& service : services) {
        if (service.storageServiceId != serviceId) continue;
        for (StgSrvcNodeInfo& node : service.nodes) {
            if (node.nodeId != nodeId) continue;
            node.provisioningPolicyId = provisioningPolicyId;
            node.provisioningPolicyName.clear();
            node.resourcePools.assign(resourcePoolIds.size(), ResourcePoolInfo());
            for (std::size_t i = 0; i < resourcePoolIds.size(); ++i)
                node.resourcePools[i].resourcePoolId = resourcePoolIds[i];
            changed.push_back(node);
        }
    }
    if (!client->DFMStorageServiceModify(serviceId, changed, "", "")) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    return true;
}

namespace {

// The policy's snapshot copies that have a storage service node, read whole before any is removed: a
// removal changes the rows the condition reads.
int snapshotCopiesWithNodes(const char* condition, int policyId, std::vector<int>& copyIds, DBtran* tran) {
    ArchGroupCopy copies(tran);
    copies.setWhere(condition, policyId, policyId);
    int rc;
    while ((rc = getNextRow(&copies, nullptr, -1, 0)) == 0) copyIds.push_back(copies.getDataPtr()->id);
    return rc;
}

}  // namespace

bool EvArchMgr::DeleteStorageServiceNode(int policyId, std::string& errorText, DBtran* tran) {
    // Copies cascaded from a secondary copy go before the copies their nodes hang from.
    static const char* const kConditions[] = {
        "archGroupId = %d AND isSnapCopy = 1 AND id IN (SELECT ArchGroupCopyId FROM SMCopyToRelationMap) AND"
        "\t\t\t\t\tsourceCopyId NOT IN (SELECT defaultSnapCopy FROM archGroup WHERE id = %d)",
        "archGroupId = %d AND isSnapCopy = 1 AND id IN (SELECT ArchGroupCopyId FROM SMCopyToRelationMap)",
    };
    int primaryCopyId = 0;
    ArchiveManagerKH manager(nullptr);
    if (manager.getDefaultSnapCopy(policyId, primaryCopyId) != 0) {
        errorText = kDbErrorText;
        return false;
    }
    for (const char* condition : kConditions) {
        std::vector<int> copyIds;
        if (snapshotCopiesWithNodes(condition, policyId, copyIds, tran) != 100) {
            errorText = kDbErrorText;
            return false;
        }
        for (int copyId : copyIds) {
            // A cluster's primary snapshot copy has a volume rather than a node: it is removed as such.
            std::vector<std::string> noPools;
            int errorCode = 0;
            if (!UpdateStorageServiceNode(copyId, true, "", noPools, errorText, errorCode,
                                          copyId == primaryCopyId, "", tran))
                return false;
        }
    }
    return true;
}
