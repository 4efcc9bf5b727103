// The NetApp settings of a snapshot copy name a provisioning policy and resource pools of the policy's DFM
// server; the database and later NetApp calls need the server's ids. Only reads; failures are logged and
// reported to the caller, which sets its own error.
#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EvArchMgrXML.h"
#include "core/util/XmlSecrets.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWSnapInfo.h"
#include "messages/App/ResourcePools.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolReq.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolResp.h"
#include "rules/DfmConnection.h"

namespace {

const char* const kTag = "EvArchMgrXML::getProivionPolicyAndResourcePoolInfo";

// Case-insensitive, so a requested "gold" matches a stored "Gold".
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The ids of the pools that the copy uses now, as the console's query of them answers (its errors are
// inside its answer and leave the list empty).
bool currentPoolsOfCopy(EvArchMgrXML& handler, int policyId, int copyId, std::vector<std::string>& current) {
    // The request goes through the handler's own list handler, and the same string carries the XML
    // in and the answer out, which is unserialized below.
    VUZez::ListProvisionPolicyAndResourcePoolReq request;
    request.storagePolicyId.set(policyId);
    request.copyId.set(copyId);
    std::string xml;
    if (request.serialize(xml) != 0 || xml.empty()) {
        handler.m_event.Error(kTag, "Serialization failed");
        return false;
    }
    MessageInfo envelope;
    envelope.userId = static_cast<std::uint32_t>(handler.m_userId);
    handler.onMsgListProvisionPolicyAndResourcePool(&envelope, xml);
    VUZez::ListProvisionPolicyAndResourcePoolResp response;
    std::string why;
    if (response.unserialize(xml, &why) != 0) {
        handler.m_event.Error("getProivionPolicyAndResourcePoolInfo",
                              "Failed to unserialize. Input XML:[%s].", maskXmlSecrets(xml).c_str());
        handler.m_event.Error("getProivionPolicyAndResourcePoolInfo", "The answer cannot be read: %s",
                              why.c_str());
        return false;
    }
    for (const VUZez::ResourcePoolInfo& pool : response.resourcePools.get())
        if (pool.inUse.get() != 0) current.push_back(pool.poolId.get());
    return true;
}

}  // namespace

// Resolves names against the policy's DFM server and appends pool keys to poolIds: requested pools
// first, in request order, then the copy's current pools that are not already among them. Without
// replace, operation 2 removes a pool from the current ones instead of adding it; with replace,
// the current ones are dropped and every requested pool is added. Example: current {A, B}, request
// [C, B with operation 2]. Without replace, poolIds gains [C, A]; with replace, it gains [C, B].
bool EvArchMgrXML::getProivionPolicyAndResourcePoolInfo(int policyId, int copyId,
                                                        std::string provisioningPolicyName,
                                                        std::string& provisioningPolicyId,
                                                        xj::List<App::ResourcePools>& requestedPools,
                                                        std::vector<std::string>& poolIds, bool replace) {
    rules::DfmLogin login;
    ArchiveManagerKH manager(nullptr);
    if (int rc = manager.getDFMServerLogin(policyId, 0, 0, login.host, login.user, login.password,
                                           login.dfmType, nullptr)) {
        m_event.Error(kTag, "DB error [%d] in getDFMServerLogin() for storagePolicyId [%d].", rc, policyId);
        return false;
    }
    std::unique_ptr<ManageONTAPDFMBase> client = rules::connectToDfmServer(m_event, kTag, policyId, login);
    if (!client) {
        m_event.Error(kTag, "Failed to connect to OCUM[%s].", login.host.c_str());
        return false;
    }

    // An empty name skips the lookup and leaves provisioningPolicyId as the caller passed it.
    if (!provisioningPolicyName.empty()) {
        std::vector<ProvisioningPolicyInfo> policies;
        if (!client->DFMProvisioningPolicyList(policies, 3, "")) {
            m_event.Error(kTag, "DFMProvisioningPolicyList error: %s", rules::lastDfmError(*client).c_str());
            return false;
        }
        auto match = std::find_if(policies.begin(), policies.end(), [&](const ProvisioningPolicyInfo& p) {
            return sameName(p.provisioningPolicyName, provisioningPolicyName);
        });
        // The first case-insensitive match wins. The check below tests the out parameter, so an
        // unmatched name fails only if that parameter is still empty.
        if (match != policies.end()) provisioningPolicyId = match->provisioningPolicyIdText;
        if (provisioningPolicyId.empty()) {
            m_event.Error(kTag, "Invalid provisioning policy [%s].", provisioningPolicyName.c_str());
            return false;
        }
    }

    std::vector<std::string> current;
    std::vector<std::string> queried;
    // The copy's pools are queried even under replace, so a failed query fails the call either
    // way.
    if (!currentPoolsOfCopy(*this, policyId, copyId, queried)) return false;
    if (!replace) current = std::move(queried);

    std::vector<std::string> result;
    if (requestedPools.isSet()) {
        std::vector<ResourcePoolInfo> pools;
        if (!client->DFMResourcePoolList(pools, "")) {
            m_event.Error(kTag, "DFMResourcePoolList error: %s", rules::lastDfmError(*client).c_str());
            return false;
        }
        for (const App::ResourcePools& requested : requestedPools.get()) {
            const std::string& name = requested.poolName.get();
            if (name.empty()) continue;
            auto match = std::find_if(pools.begin(), pools.end(), [&](const ResourcePoolInfo& p) {
                return sameName(p.resourcePoolName, name);
            });
            // One unknown name fails the whole call, and poolIds is left unchanged because it is
            // only appended to at the end.
            if (match == pools.end()) {
                m_event.Error(kTag, "Invalid resource pool [%s].", name.c_str());
                return false;
            }
            // Only the first equal entry of current is removed.
            if (!replace && requested.operation.get() == 2) {
                auto used = std::find(current.begin(), current.end(), match->resourcePoolKey);
                if (used != current.end()) current.erase(used);
                continue;
            }
            result.push_back(match->resourcePoolKey);
        }
    }
    // Requested keys are pushed without a duplicate check; only current ids already in result are
    // skipped.
    for (const std::string& id : current)
        if (std::find(result.begin(), result.end(), id) == result.end()) result.push_back(id);
    poolIds.insert(poolIds.end(), result.begin(), result.end());
    return true;
}

// Looks the DFM server up by exact, case-sensitive name in the snapshot server list. The first
// match gives the id, and serverId stays -1 when the list cannot be read or nothing matches.
bool EvArchMgrXML::getDfmServerId(std::string serverName, int& serverId) {
    serverId = -1;
    std::vector<_AppSnapInfo> servers;
    if (TWSnapInfo().getSnapInfoList(servers) != 0) return false;
    for (const _AppSnapInfo& server : servers) {
        if (server.snapName == serverName) {
            serverId = server.id;
            break;
        }
    }
    return serverId != -1;
}
