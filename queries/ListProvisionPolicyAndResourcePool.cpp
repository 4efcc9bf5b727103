// The provisioning policies and resource pools that a storage policy's NetApp DFM server offers, with those
// a snapshot copy uses marked, its vFiler (or vserver) and the kind of server. Reads only.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "core/EvArchMgr.h"
#include "core/RequestNumbers.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerResults.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolReq.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolResp.h"
#include "queries/XmlQueryFrame.h"
#include "rules/DfmConnection.h"
#include "xml/XMLDecoder.h"

namespace {

const char* const kTag = "EvArchMgr::onMsgListProvisionPolicyAndResourcePool";
const char* const kDbErrorText = "Encountered a DB error. Please check Pelgrith.log for details.";
// When the login's dfmType has this value and the copy is the policy's default snapshot copy, the
// in-use pools and the vFiler come from the local relation-node tables rather than from the DFM
// server's storage service.
constexpr int kClusteredServer = 2;

// The error block of a failure: the success flag when `flag` is given, and the text.
void fail(VUZez::ListProvisionPolicyAndResourcePoolResp& response, std::optional<int> flag,
          const std::string& text) {
    // When flag is std::nullopt, the outcome is left as it was and only the text is set.
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    if (flag) error.outcome.set(*flag);
    error.errorMessage.set(text);
}

// Reads one row of a table at isolation 4: 0 with the row, 100 without one, else the database's code.
template <class Binding, class Row>
int readRow(const char* condition, int id, Row& row) {
    Binding table(nullptr);
    // The isolation type is set before the where clause and the read. The row is copied out only
    // on rc 0, so on 100 the caller's row keeps its earlier contents.
    table.setIsolationType(4);
    table.setWhere(condition, id);
    int rc = getOneRow(&table, false, -1, 0);
    if (rc == 0) row = *table.getDataPtr();
    return rc;
}

// Appends the pools named in a relation node's list ("12;15;"), in use; 0 or the database's code.
int poolsOfRelationNode(int copyId, int& relationNodeId,
                        VUZez::ListProvisionPolicyAndResourcePoolResp& response) {
    SMCopyToRelationMap_t map;
    int rc = readRow<SMCopyToRelationMap>("ArchGroupCopyId = %d", copyId, map);
    if (rc != 0 && rc != 100) return rc;
    // With no map row, relationNodeId keeps the value passed in; the caller passes 0.
    if (rc == 0) relationNodeId = map.SMRelationNodeId;
    SMRelationNodeInfo_t info;
    rc = readRow<SMRelationNodeInfo>("SMRelationNodeId = %d", relationNodeId, info);
    if (rc != 0 && rc != 100) return rc;
    // A missing info row or a null ResourcePools gives an empty list, so no pool is appended and 0
    // is returned.
    const std::string pools = rc == 0 && info.ResourcePools ? info.ResourcePools : "";
    std::size_t start = 0;
    // The test uses <= so that a last piece without a trailing ';' is still read. Example:
    // "12;15;" yields "12", "15" and then an empty piece, which is skipped, so two pools with ids
    // 12 and 15 are appended.
    while (start <= pools.size()) {
        std::size_t end = pools.find(';', start);
        if (end == std::string::npos) end = pools.size();
        const std::string piece = pools.substr(start, end - start);
        if (!piece.empty()) {
            VUZez::ResourcePoolInfo& pool = response.resourcePools.add();
            pool.poolId.set(piece);
            // strtol in base 10 gives 0 for a piece that does not start with digits. These entries
            // get no name; the server's pool list fills it in later.
            pool.numericId.set(std::strtol(piece.c_str(), nullptr, 10));
            pool.inUse.set(1);
        }
        // After the last piece, end equals pools.size(), so start passes it by one and the loop
        // stops.
        start = end + 1;
    }
    return 0;
}

// The vFiler of the clustered default copy from its relation node and that node's control host; 0 or the
// database's code. No row, or a node without a vFiler host, leaves the vFiler out.
int vFilerOfRelationNode(int relationNodeId, VUZez::ListProvisionPolicyAndResourcePoolResp& response) {
    SMRelationNode_t node;
    int rc = readRow<SMRelationNode>("SMRelationNodeId = %d", relationNodeId, node);
    // A missing node or control host is not an error: the function returns 0 and writes no vFiler.
    // Any other code is passed up.
    if (rc != 0) return rc == 100 ? 0 : rc;
    // A vFilerId of 0 or below names no control host to read.
    if (node.vFilerId <= 0) return 0;
    SMControlHost_t host;
    rc = readRow<SMControlHost>("ControlHostId = %d", node.vFilerId, host);
    if (rc != 0) return rc == 100 ? 0 : rc;
    VUZez::VFilerInfo& vfiler = response.vfiler.edit();
    // The vFiler's name comes from the host's SMArrayId and its text from the node's vFiler field.
    vfiler.name.set(host.SMArrayId);
    vfiler.flag.set(1);
    vfiler.vfilerText.set(node.vFiler);
    return 0;
}

}  // namespace

// Every path ends in answer(), which writes the response over the request text in xml. The return
// value is whether the response's outcome is nonzero.
bool EvArchMgr::onMsgListProvisionPolicyAndResourcePool(MessageInfo* info, std::string& xml) {
    EvEvent log;
    // The logger's locale id is set from the request handle, or to 0 without message info; every
    // catalogue text below is formatted in that locale.
    log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
    const long localeId = log.getLocaleId();
    auto catalogueText = [localeId](unsigned long id, const auto&... args) {
        char text[1024] = "";
        EvGetLocText(id, text, sizeof text, localeId, args...);
        return std::string(text);
    };

    VUZez::ListProvisionPolicyAndResourcePoolResp response;
    std::unique_ptr<ManageONTAPDFMBase> client;
    auto answer = [&]() {
        // A serialization failure is logged and leaves xml empty; the return value still comes
        // from the outcome already set.
        if (int rc = response.serialize(xml)) {
            log.Error(kTag,
                      "Error [%d] return from VUZez::onMsgListProvisionPolicyAndResourcePool::serialize.",
                      rc);
            xml.clear();
        }
        return response.errorInfo.get().outcome.get() != 0;
    };

    if (int rc = XJMessageBase::Initialize()) {
        log.Error(kTag, "Error [%d] return from XJMessageBase::Initialize.", rc);
        fail(response, 0, catalogueText(0x23000451));
        return answer();
    }
    VUZez::ListProvisionPolicyAndResourcePoolReq request;
    std::string why;
    // why receives the decoder's reason, which goes into both the log and catalogue text
    // 0x23000452.
    if (int rc = XMLDecoder().unSerialize(&request, xml, &why)) {
        log.Error(kTag, "Error [%d] return from unserialize.", rc);
        log.Error(kTag, "The request cannot be read: %s", why.c_str());
        fail(response, 0, catalogueText(0x23000452, why));
        return answer();
    }
    if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        fail(response, 0, numbers.refusal(log, kTag, log.getLocaleId()));
        return answer();
    }
    const int policyId = static_cast<int>(request.storagePolicyId.get());
    const int copyId = static_cast<int>(request.copyId.get());
    // What the policy's server provisions is shown only to a user who may see the policy, and its copy.
    if (std::string refusal; !info || !xmlquery::canSeePolicy(*info, kTag, policyId, refusal) ||
                             (copyId > 0 && !xmlquery::canSeeCopy(*info, kTag, copyId, refusal))) {
        fail(response, 0, refusal);
        return answer();
    }

    ArchiveManagerKH manager(nullptr);
    bool defaultSnapCopy = false;
    int controlHostId = 0, secondHostId = 0;
    std::string hostName, secondHostName;
    // The default snapshot copy is looked up only when the control host is read and reports a
    // second host; otherwise defaultSnapCopy stays false.
    if (manager.getDFMControlHost(policyId, controlHostId, hostName, secondHostId, secondHostName, nullptr) ==
            0 &&
        secondHostId != 0) {
        int defaultSnapCopyId = 0;
        if (manager.getDefaultSnapCopy(policyId, defaultSnapCopyId) != 0) {
            log.Error(kTag, "Unable to get default snap copy for archgroup id [%d].", policyId);
            // This failure, like the login failure below, leaves the outcome flag untouched and
            // sets only the error text.
            fail(response, std::nullopt,
                 "Unable to get default snap copy for archgroup id " + std::to_string(policyId));
            return answer();
        }
        defaultSnapCopy = copyId == defaultSnapCopyId;
    }

    rules::DfmLogin login;
    // The login's dfmType chooses the clustered path below and is also returned in the response.
    if (int rc = manager.getDFMServerLogin(policyId, 0, 0, login.host, login.user, login.password,
                                           login.dfmType, nullptr)) {
        log.Error(kTag, "DB error [%d] in getDFMServerLogin() for copyId [%d].", rc, copyId);
        fail(response, std::nullopt, kDbErrorText);
        return answer();
    }
    // The client is owned by the unique_ptr declared above and is released when the handler
    // returns on any path.
    client = rules::connectToDfmServer(log, kTag, policyId, login);
    if (!client) {
        log.Error(kTag, "Failed to connect to DFM[%s].", login.host.c_str());
        fail(response, 0, "Failed to connect to DFM");
        return answer();
    }
    const bool clusteredDefaultCopy = defaultSnapCopy && login.dfmType == kClusteredServer;

    std::string storageServiceKey;
    int copyNodeId = 0;
    // A copyId of 0 means no copy, so no pool or policy is marked in use and no vFiler is looked
    // up.
    if (copyId != 0) {
        int serviceHostId = 0;
        const int rc = manager.getDFMStorageService(copyId, serviceHostId, storageServiceKey, copyNodeId,
                                                    nullptr, nullptr);
        // A copy the client keeps no storage-service record of has no storage service yet.
        if (rc == amresult::kNoRow) {
            // Clearing the key makes the steps below treat the copy as having no storage service
            // yet, rather than as a failure.
            storageServiceKey.clear();
        } else if (rc != 0) {
            log.Error(kTag, "DB error [%d] in getDFMStorageService() for copyId [%d].", rc, copyId);
            fail(response, 0, kDbErrorText);
            return answer();
        }
    }

    std::string copyPolicyId;
    int relationNodeId = 0;
    if (!storageServiceKey.empty()) {
        if (clusteredDefaultCopy) {
            if (poolsOfRelationNode(copyId, relationNodeId, response) != 0) {
                fail(response, 0, kDbErrorText);
                return answer();
            }
        } else {
            // The DFM server knows the copy's node by the key it gave it, kept with the node's row; the
            // row's own id means nothing to the server.
            SMRelationNode_t copyNode;
            // copyNodeId comes from getDFMStorageService. A missing node row gives an empty node
            // key, so no service node matches and nothing is marked in use.
            const int nodeRead = readRow<SMRelationNode>("SMRelationNodeId = %d", copyNodeId, copyNode);
            if (nodeRead != 0 && nodeRead != 100) {
                log.Error(kTag, "DB error [%d] reading the storage service node of copyId [%d].", nodeRead,
                          copyId);
                fail(response, 0, kDbErrorText);
                return answer();
            }
            const std::string copyNodeKey = nodeRead == 0 ? copyNode.ExtNodeId : "";
            std::vector<StorageServiceInfo> services;
            // Only the storage service named by the copy's key is listed.
            if (!client->DFMStorageServiceList(services, storageServiceKey)) {
                const std::string error = rules::lastDfmError(*client);
                log.Error(kTag, "DFMStorageServiceList error: %s", error.c_str());
                fail(response, 0, error);
                return answer();
            }
            for (std::size_t s = 0; s < services.size(); ++s) {
                const StorageServiceInfo& service = services[s];
                log.Debug(kTag, "vStorageServiceList[%lu]: id [%s] name [%s]", static_cast<unsigned long>(s),
                          service.storageServiceKey.c_str(), service.storageServiceName.c_str());
                for (std::size_t n = 0; n < service.nodes.size(); ++n) {
                    const StgSrvcNodeInfo& node = service.nodes[n];
                    log.Debug(
                        kTag,
                        "   vStgSrvcNodeInfo[%lu]: Node id [%s] name [%s] Provision Policy id [%s] name [%s]",
                        static_cast<unsigned long>(n), node.nodeKey.c_str(), node.nodeName.c_str(),
                        node.provisioningPolicyIdText.c_str(), node.provisioningPolicyName.c_str());
                    // Only the service node whose key equals the copy's node key counts. It sets
                    // copyPolicyId and adds its pools as in use; if several nodes matched, the
                    // last one's policy id would be kept.
                    if (copyNodeKey.empty() || node.nodeKey != copyNodeKey) continue;
                    copyPolicyId = node.provisioningPolicyIdText;
                    for (std::size_t p = 0; p < node.resourcePools.size(); ++p) {
                        const ResourcePoolInfo& pool = node.resourcePools[p];
                        log.Debug(kTag, "     vResourcePools[%lu]: id [%s] name [%s]",
                                  static_cast<unsigned long>(p), pool.resourcePoolKey.c_str(),
                                  pool.resourcePoolName.c_str());
                        VUZez::ResourcePoolInfo& entry = response.resourcePools.add();
                        entry.name.set(pool.resourcePoolName);
                        entry.poolId.set(pool.resourcePoolKey);
                        entry.numericId.set(pool.resourcePoolId);
                        entry.inUse.set(1);
                    }
                }
            }
        }
    } else if (copyId != 0) {
        log.Debug(kTag, "Storage Service has not been created for this snap copy [%d].", copyId);
    }

    std::vector<ProvisioningPolicyInfo> policies;
    // The full lists of provisioning policies and resource pools are fetched even when nothing is
    // in use, because every entry is returned.
    if (!client->DFMProvisioningPolicyList(policies, 3, "")) {
        const std::string error = rules::lastDfmError(*client);
        log.Error(kTag, "DFMProvisioningPolicyList error: %s", error.c_str());
        fail(response, 0, error);
        return answer();
    }
    std::vector<ResourcePoolInfo> pools;
    if (!client->DFMResourcePoolList(pools, "")) {
        const std::string error = rules::lastDfmError(*client);
        log.Error(kTag, "DFMResourcePoolList error: %s", error.c_str());
        fail(response, 0, error);
        return answer();
    }
    for (const ProvisioningPolicyInfo& policy : policies) {
        VUZez::ProvisionPolicyInfo& entry = response.provisionPolicies.add();
        entry.name.set(policy.provisioningPolicyName);
        entry.policyId.set(policy.provisioningPolicyIdText);
        entry.numericId.set(policy.provisioningPolicyId);
        // Only a policy whose id text equals the copy node's provisioning policy id is marked as
        // in use.
        entry.inUse.set(policy.provisioningPolicyIdText == copyPolicyId ? 1 : 0);
    }
    // Every pool once: the copy's keep their place at the front.
    for (const ResourcePoolInfo& pool : pools) {
        std::vector<VUZez::ResourcePoolInfo>& listed = response.resourcePools.edit();
        // Each server pool is matched by key against the pools already listed, so a pool in use is
        // not added twice. In the clustered case the match takes the server's name, since pools
        // parsed from the relation node have only a key and a numeric id.
        auto known = std::find_if(listed.begin(), listed.end(), [&](const VUZez::ResourcePoolInfo& entry) {
            return entry.poolId.get() == pool.resourcePoolKey;
        });
        if (known != listed.end()) {
            if (clusteredDefaultCopy) known->name.set(pool.resourcePoolName);
            continue;
        }
        // Pools not in use are appended after the in-use ones, with inUse 0.
        VUZez::ResourcePoolInfo& entry = response.resourcePools.add();
        entry.name.set(pool.resourcePoolName);
        entry.poolId.set(pool.resourcePoolKey);
        entry.numericId.set(pool.resourcePoolId);
        entry.inUse.set(0);
    }

    if (copyId != 0) {
        if (clusteredDefaultCopy) {
            if (vFilerOfRelationNode(relationNodeId, response) != 0) {
                fail(response, 0, kDbErrorText);
                return answer();
            }
        } else {
            std::string vFilerName;
            // A nonzero code is a database error. An empty name leaves the vFiler out of the
            // response.
            if (int rc = manager.getVFilerNameForCopy(copyId, vFilerName, nullptr)) {
                log.Error(kTag, "DB error [%d] in getVFilerNameForCopy() for copyId [%d].", rc, copyId);
                fail(response, 0, kDbErrorText);
                return answer();
            }
            if (!vFilerName.empty()) response.vfiler.edit().name.set(vFilerName);
        }
    }

    response.dfmType.set(login.dfmType);
    // The outcome is set to 1 only here, after every step has succeeded.
    response.errorInfo.edit().outcome.set(1);
    return answer();
}
