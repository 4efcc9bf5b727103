/*
 * Simulates DFM servers in process: one static registry, guarded by one mutex, maps server names
 * to DfmServer state and logs each successful login as a Connection. Client operations take that
 * mutex and ask answering for the server, which turns a refused login, an unknown server or a
 * test-listed failure into false with the last error set. They then read or change the DfmServer
 * in place. Services, nodes and datasets draw their ids from the server's single lastKey counter
 * and use its decimal text as their key, which lets the id-keyed calls convert back and forth.
 * createVolume and the clustered-ONTAP calls hold the lock only for the answering check, then go
 * to ontapsim.
 */
#include "peers/ManageONTAPDFMBase.h"

#include <algorithm>
#include <mutex>

#include "peers/OntapClusters.h"

namespace dfmsim {
namespace {

// The one registry all clients share; mutex guards both byName and connections.
struct Servers {
    std::mutex mutex;
    std::map<std::string, DfmServer> byName;
    std::vector<Connection> connections;
};
Servers& servers() {
    // A function-local static is built on first use, and C++11 makes that initialisation
    // thread-safe, so the registry exists before any lock is taken.
    static Servers s;
    return s;
}

}  // namespace

void setServer(const std::string& name, DfmServer server) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    // Replaces any earlier state of that name whole, including its lastKey and its listed
    // failures.
    servers().byName[name] = std::move(server);
}

void clearServers() {
    std::lock_guard<std::mutex> lock(servers().mutex);
    servers().byName.clear();
    // Connections are cleared too, so connections() lists only logins made after this call.
    servers().connections.clear();
}

DfmServer serverState(const std::string& name) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    auto it = servers().byName.find(name);
    // Returns a copy, so a test can read it after the lock is released. A name never set gives a
    // default DfmServer: type 1, lastKey 100.
    return it == servers().byName.end() ? DfmServer{} : it->second;
}

std::vector<Connection> connections() {
    std::lock_guard<std::mutex> lock(servers().mutex);
    return servers().connections;
}

}  // namespace dfmsim

using dfmsim::servers;

bool ManageONTAPDFMBase::logIn(const std::string& server, const std::string& user,
                               const std::string& password, unsigned long long routingClientId,
                               int& dfmType) {
    // logIn takes the non-recursive lock itself, so its callers must not already hold it.
    std::lock_guard<std::mutex> lock(servers().mutex);
    auto it = servers().byName.find(server);
    // An unknown server and a wrong user or password give the same false, and neither records a
    // connection.
    if (it == servers().byName.end() || it->second.user != user || it->second.password != password)
        return false;
    // Recorded only on success, in call order, with routingClientId as given (0 when not routed).
    servers().connections.push_back({server, routingClientId});
    dfmType = it->second.dfmType;
    return true;
}

ManageONTAPDFMBase* ManageONTAPDFMBase::getInstance(const std::string& server, const std::string& user,
                                                    const std::string& password, long long, int& dfmType,
                                                    bool, unsigned long long routingClientId) {
    if (!logIn(server, user, password, routingClientId, dfmType)) return nullptr;
    // Only type 2 gets the clustered-ONTAP client; any other type, including the default 1, gets
    // the base class.
    if (dfmType == 2) return new ManageONTAPDFMCMode(server);
    return new ManageONTAPDFMBase(server);
}

dfmsim::DfmServer* ManageONTAPDFMBase::answering(const char* operation) {
    auto it = servers().byName.find(m_server);
    // The refusal is checked first, so a refused client reports the refusal even when its server
    // has since been cleared.
    if (m_loginRefused) {
        setLastError(-1, "Login to DFM server [" + m_server + "] refused");
        return nullptr;
    }
    if (it == servers().byName.end()) {
        setLastError(-1, "DFM server [" + m_server + "] does not answer");
        return nullptr;
    }
    // The operation name is the key tests put in failures. keysOf also uses "storageServices", so
    // one listed failure can stop several calls.
    auto failure = it->second.failures.find(operation);
    if (failure != it->second.failures.end()) {
        setLastError(-1, failure->second);
        return nullptr;
    }
    // The pointer is used only under the lock the caller already holds.
    return &it->second;
}

bool ManageONTAPDFMBase::DFMStorageServiceList(std::vector<StorageServiceInfo>& services,
                                               const std::string& storageServiceKey) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    // Cleared before the check, so a failed call leaves an empty list.
    services.clear();
    if (!answering("storageServices")) return false;
    // operator[] cannot insert here, since answering has just found this server.
    for (const StorageServiceInfo& service : servers().byName[m_server].storageServices)
        if (storageServiceKey.empty() || service.storageServiceKey == storageServiceKey)
            services.push_back(service);
    return true;
}

bool ManageONTAPDFMBase::DFMProvisioningPolicyList(std::vector<ProvisioningPolicyInfo>& policies, int,
                                                   const std::string&) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    policies.clear();
    if (!answering("provisioningPolicies")) return false;
    policies = servers().byName[m_server].provisioningPolicies;
    return true;
}

bool ManageONTAPDFMBase::DFMResourcePoolList(std::vector<ResourcePoolInfo>& pools,
                                             const std::string& poolId) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    pools.clear();
    if (!answering("resourcePools")) return false;
    for (const ResourcePoolInfo& pool : servers().byName[m_server].resourcePools)
        if (poolId.empty() || pool.resourcePoolKey == poolId) pools.push_back(pool);
    return true;
}

namespace {

// A node keeps its type in `value` and the vFiler its datasets go to in `text`.
StgSrvcNodeInfo newNode(dfmsim::DfmServer& server, int nodeType, const std::string& provisioningPolicy,
                        int provisioningPolicyId, std::vector<ResourcePoolInfo> pools) {
    StgSrvcNodeInfo node;
    // lastKey is shared with services and datasets, so on a fresh server (lastKey 100) a new
    // service gets 101 and its first node 102.
    node.nodeId = ++server.lastKey;
    node.nodeKey = std::to_string(node.nodeId);
    node.value = nodeType;
    node.provisioningPolicyKey = provisioningPolicy;
    node.provisioningPolicyId = provisioningPolicyId;
    node.resourcePools = std::move(pools);
    return node;
}

std::vector<ResourcePoolInfo> poolsNamed(const std::vector<std::string>& names) {
    std::vector<ResourcePoolInfo> pools(names.size());
    // Each pool carries only its name.
    for (std::size_t i = 0; i < names.size(); ++i) pools[i].resourcePoolName = names[i];
    return pools;
}

StorageServiceInfo* findService(dfmsim::DfmServer& server, const std::string& key) {
    for (StorageServiceInfo& service : server.storageServices)
        if (service.storageServiceKey == key) return &service;
    return nullptr;
}

}  // namespace

bool ManageONTAPDFMBase::makeService(std::string& storageServiceKey, std::string& nodeKey, int nodeType,
                                     const std::string& provisioningPolicy, int provisioningPolicyId,
                                     std::vector<ResourcePoolInfo> pools, const std::string& name,
                                     const std::string& comment) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    // On null, answering has already set the last error.
    dfmsim::DfmServer* server = answering("createStorageService");
    if (!server) return false;
    StorageServiceInfo service;
    // The service takes its id before newNode takes the node's, so the service always gets the
    // lower number.
    service.storageServiceId = ++server->lastKey;
    service.storageServiceKey = std::to_string(service.storageServiceId);
    service.storageServiceName = name;
    service.description = comment;
    service.nodes.push_back(
        newNode(*server, nodeType, provisioningPolicy, provisioningPolicyId, std::move(pools)));
    // Both keys are read before the service is moved into the server's list.
    storageServiceKey = service.storageServiceKey;
    nodeKey = service.nodes.back().nodeKey;
    server->storageServices.push_back(std::move(service));
    return true;
}

bool ManageONTAPDFMBase::makeNode(std::string& nodeKey, const std::string& storageServiceKey, int nodeType,
                                  const std::string& provisioningPolicy, int provisioningPolicyId,
                                  std::vector<ResourcePoolInfo> pools) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("addStorageServiceNode");
    // When answering failed, its error stands; otherwise service() sets the missing-service error.
    StorageServiceInfo* extended = server ? service(*server, storageServiceKey) : nullptr;
    if (!extended) return false;
    extended->nodes.push_back(
        newNode(*server, nodeType, provisioningPolicy, provisioningPolicyId, std::move(pools)));
    nodeKey = extended->nodes.back().nodeKey;
    return true;
}

bool ManageONTAPDFMBase::keysOf(long long storageServiceId, int nodeId, std::string& storageServiceKey,
                                std::string* nodeKey) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    // Uses the listing's failure name, so a test that fails "storageServices" also fails each
    // id-keyed call that resolves keys here.
    dfmsim::DfmServer* server = answering("storageServices");
    if (!server) return false;
    for (const StorageServiceInfo& service : server->storageServices) {
        if (service.storageServiceId != storageServiceId) continue;
        storageServiceKey = service.storageServiceKey;
        // A null nodeKey asks for the service alone, and nodeId is then ignored.
        if (!nodeKey) return true;
        for (const StgSrvcNodeInfo& node : service.nodes)
            if (node.nodeId == nodeId) {
                *nodeKey = node.nodeKey;
                return true;
            }
        // The service key has already been written out even though this path returns false.
        setLastError(-1, "Storage service [" + std::to_string(storageServiceId) + "] has no node [" +
                             std::to_string(nodeId) + "]");
        return false;
    }
    setLastError(-1, "Storage service [" + std::to_string(storageServiceId) + "] does not exist");
    return false;
}

bool ManageONTAPDFMBase::createStorageService(std::string& storageServiceKey, std::string& nodeKey,
                                              int nodeType, const std::string& provisioningPolicy,
                                              const std::vector<std::string>& pools, const std::string& name,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string& comment) {
    // The text-keyed form passes policy id 0 and pools known only by name.
    return makeService(storageServiceKey, nodeKey, nodeType, provisioningPolicy, 0, poolsNamed(pools), name,
                       comment);
}

bool ManageONTAPDFMBase::addStorageServiceNode(std::string& nodeKey, const std::string& storageServiceKey,
                                               int nodeType, const std::string& provisioningPolicy,
                                               const std::vector<std::string>& pools, const std::string&,
                                               const std::string&, const std::string&, const std::string&) {
    return makeNode(nodeKey, storageServiceKey, nodeType, provisioningPolicy, 0, poolsNamed(pools));
}

StorageServiceInfo* ManageONTAPDFMBase::service(dfmsim::DfmServer& server,
                                                const std::string& storageServiceKey) {
    StorageServiceInfo* found = findService(server, storageServiceKey);
    if (!found) setLastError(-1, "Storage service [" + storageServiceKey + "] does not exist");
    return found;
}

bool ManageONTAPDFMBase::modifyStorageService(const std::string& storageServiceKey,
                                              const std::vector<StgSrvcNodeInfo>& nodes, const std::string&,
                                              const std::string&) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("modifyStorageService");
    StorageServiceInfo* changed = server ? service(*server, storageServiceKey) : nullptr;
    if (!changed) return false;
    // All nodes are checked before any changes, so a refused change leaves the service as it was.
    std::vector<StgSrvcNodeInfo*> targets;
    for (const StgSrvcNodeInfo& node : nodes) {
        auto it = std::find_if(changed->nodes.begin(), changed->nodes.end(),
                               [&](const StgSrvcNodeInfo& n) { return n.nodeKey == node.nodeKey; });
        if (it == changed->nodes.end()) {
            setLastError(-1,
                         "Storage service [" + storageServiceKey + "] has no node [" + node.nodeKey + "]");
            return false;
        }
        // These pointers stay valid because nothing is added to or removed from nodes before the
        // writes below.
        targets.push_back(&*it);
    }
    // targets[i] belongs to nodes[i], so a node listed twice takes the later entry's values. Each
    // node's type and vFiler text are left as they were.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        targets[i]->provisioningPolicyId = nodes[i].provisioningPolicyId;
        targets[i]->provisioningPolicyKey = nodes[i].provisioningPolicyKey;
        targets[i]->provisioningPolicyName = nodes[i].provisioningPolicyName;
        targets[i]->resourcePools = nodes[i].resourcePools;
    }
    return true;
}

bool ManageONTAPDFMBase::deleteStorageServiceNode(const std::string& storageServiceKey,
                                                  const std::string& nodeKey, bool) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("deleteStorageServiceNode");
    StorageServiceInfo* changed = server ? service(*server, storageServiceKey) : nullptr;
    if (!changed) return false;
    auto it = std::find_if(changed->nodes.begin(), changed->nodes.end(),
                           [&](const StgSrvcNodeInfo& n) { return n.nodeKey == nodeKey; });
    if (it == changed->nodes.end()) {
        setLastError(-1, "Storage service [" + storageServiceKey + "] has no node [" + nodeKey + "]");
        return false;
    }
    // The existence check runs first, so an unknown node is reported as missing even on a one-node
    // service.
    if (changed->nodes.size() == 1) {
        setLastError(
            -1, "Node [" + nodeKey + "] is the last node of storage service [" + storageServiceKey + "]");
        return false;
    }
    changed->nodes.erase(it);
    return true;
}

bool ManageONTAPDFMBase::deleteStorageService(const std::string& storageServiceKey, bool, bool) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("deleteStorageService");
    if (!server) return false;
    auto& services = server->storageServices;
    auto it = std::find_if(services.begin(), services.end(), [&](const StorageServiceInfo& service) {
        return service.storageServiceKey == storageServiceKey;
    });
    if (it == services.end()) {
        setLastError(-1, "Storage service [" + storageServiceKey + "] does not exist");
        return false;
    }
    // The service's nodes and datasets are held inside it and go with it.
    services.erase(it);
    return true;
}

bool ManageONTAPDFMBase::createDatasetUsingStorageService(
    std::string& dataSetId, const std::string& storageServiceKey, const std::string& name, const DFMMetadata&,
    const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
    const std::string&, const std::string&) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("createDataset");
    if (!server) return false;
    // findService is used here rather than service(), and the same error text is set below.
    StorageServiceInfo* service = findService(*server, storageServiceKey);
    if (!service) {
        setLastError(-1, "Storage service [" + storageServiceKey + "] does not exist");
        return false;
    }
    DataSetReference dataSet;
    // Takes the next key, so after a service 101 and its node 102 the dataset gets 103.
    dataSet.dataSetId = ++server->lastKey;
    dataSet.dataSetKey = std::to_string(dataSet.dataSetId);
    dataSet.dataSetName = name;
    dataSet.storageServiceKey = storageServiceKey;
    service->dataSets.push_back(dataSet);
    dataSetId = dataSet.dataSetKey;
    return true;
}

bool ManageONTAPDFMBase::DFMCreateNonAppDatasetUsingStorageService(int& dataSetId, int storageServiceId,
                                                                   const std::string& name,
                                                                   const DFMMetadata& metadata,
                                                                   const std::string&, const std::string&,
                                                                   const std::string&, const std::string&) {
    std::string key;
    // A service's text key is the decimal of its id, so id 101 reaches key "101", and the returned
    // dataset key converts back the same way.
    if (!createDatasetUsingStorageService(key, std::to_string(storageServiceId), name, metadata, "", "", "",
                                          "", "", "", ""))
        return false;
    dataSetId = std::stoi(key);
    return true;
}

bool ManageONTAPDFMBase::setNodeVfiler(const std::string& vFilerName, const std::string& dataSetId,
                                       const std::string& nodeKey) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("setNodeVfiler");
    if (!server) return false;
    // Looks for a service that holds the dataset and has the node; the vFiler name is stored in
    // that node's text.
    for (StorageServiceInfo& service : server->storageServices) {
        const bool hasDataSet =
            std::any_of(service.dataSets.begin(), service.dataSets.end(),
                        [&](const DataSetReference& d) { return d.dataSetKey == dataSetId; });
        if (!hasDataSet) continue;
        for (StgSrvcNodeInfo& node : service.nodes)
            if (node.nodeKey == nodeKey) {
                node.text = vFilerName;
                return true;
            }
    }
    // One message covers both an unknown dataset and a node its service lacks.
    setLastError(-1, "Dataset [" + dataSetId + "] has no node [" + nodeKey + "]");
    return false;
}

bool ManageONTAPDFMBase::datasetAction(const std::string& dataSetId, int, int action, int, int) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("datasetAction");
    if (!server) return false;
    for (const StorageServiceInfo& service : server->storageServices)
        for (const DataSetReference& dataSet : service.dataSets)
            if (dataSet.dataSetKey == dataSetId) {
                // Only the last action per dataset is kept; the other int arguments are not read.
                server->dataSetActions[dataSetId] = action;
                return true;
            }
    setLastError(-1, "Dataset [" + dataSetId + "] does not exist");
    return false;
}

bool ManageONTAPDFMBase::deleteDataset(const DataSetReference& dataSet, bool) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("deleteDataset");
    if (!server) return false;
    for (StorageServiceInfo& service : server->storageServices) {
        auto it = std::find_if(service.dataSets.begin(), service.dataSets.end(),
                               [&](const DataSetReference& d) { return d.dataSetKey == dataSet.dataSetKey; });
        if (it == service.dataSets.end()) continue;
        service.dataSets.erase(it);
        return true;
    }
    setLastError(-1, "Dataset [" + dataSet.dataSetKey + "] does not exist");
    return false;
}

bool ManageONTAPDFMBase::DFMVserverList(std::vector<std::string>& vservers,
                                        const std::vector<std::string>& poolNames) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    dfmsim::DfmServer* server = answering("vservers");
    if (!server) return false;
    // Appends without clearing the list, and pools missing from vserversByPool add nothing.
    for (const std::string& pool : poolNames) {
        auto it = server->vserversByPool.find(pool);
        if (it != server->vserversByPool.end())
            vservers.insert(vservers.end(), it->second.begin(), it->second.end());
    }
    // An empty result still returns true, with the last error text set for the caller to read.
    if (vservers.empty()) setLastError(-1, "No vserver found for the resource pools");
    return true;
}

bool ManageONTAPDFMBase::DFMVFilerList(std::vector<DFMHostInfo2>& vFilers, const std::string& storageSystem,
                                       bool) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    // Cleared first, so a failed call leaves an empty list.
    vFilers.clear();
    dfmsim::DfmServer* server = answering("vFilers");
    if (!server) return false;
    auto it = server->vFilersByStorageSystem.find(storageSystem);
    if (it == server->vFilersByStorageSystem.end()) {
        setLastError(-1, "Storage system [" + storageSystem + "] is not known");
        return false;
    }
    for (const std::string& name : it->second) {
        DFMHostInfo2 vFiler;
        vFiler.hostName = name;
        // The same name fills both the host name and the vFiler name.
        vFiler.vfiler.name = name;
        vFiler.vfiler.hostingFiler = storageSystem;
        vFilers.push_back(vFiler);
    }
    return true;
}

bool ManageONTAPDFMBase::createVolume(const std::string& volumeName, int sizeGB,
                                      const std::string& vserverName, const std::vector<ResourcePoolInfo>&,
                                      bool, bool, bool, bool) {
    {
        // The lock covers only the answering check and is released at the closing brace, before
        // ontapsim is called.
        std::lock_guard<std::mutex> lock(servers().mutex);
        if (!answering("createVolume")) return false;
    }
    std::string error;
    if (sizeGB <= 0 ||
        !ontapsim::createVolume(vserverName, volumeName, static_cast<long long>(sizeGB) << 30, error)) {
        // Tests the size again to choose between the size message and the text ontapsim put in
        // error.
        setLastError(-1, sizeGB <= 0 ? "Invalid volume size" : error);
        return false;
    }
    return true;
}

bool ManageONTAPDFMCMode::DFMGetResourceKeyForObject(const std::string& objectName, const std::string&,
                                                     std::string& key) {
    {
        std::lock_guard<std::mutex> lock(dfmsim::servers().mutex);
        if (!answering("resourceKey")) return false;
    }
    // Only a failed ontapsim lookup sets the error here.
    if (ontapsim::aggregateKey(objectName, key)) return true;
    setLastError(-1, "No object [" + objectName + "]");
    return false;
}

bool ManageONTAPDFMCMode::DFMAggregateList(std::vector<MOAggregateInfo>& aggregates, const std::string& key) {
    aggregates.clear();
    {
        std::lock_guard<std::mutex> lock(dfmsim::servers().mutex);
        if (!answering("aggregateList")) return false;
    }
    MOAggregateInfo aggregate;
    // An unknown key gives an empty list and still returns true.
    if (ontapsim::aggregateByKey(key, aggregate)) aggregates.push_back(aggregate);
    return true;
}
