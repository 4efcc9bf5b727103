/*
 * Adapts the id-keyed storage-service calls onto the key-keyed bodies of ManageONTAPDFMBase. Each
 * call first turns numeric ids into the server's text keys through keysOf, then runs the shared
 * body, then turns the returned keys back into ints. That round trip works because the simulated
 * server issues each key as the decimal text of its id. The constructor logs in at once. A refused
 * login only sets m_loginRefused, so the object still exists, but each later call through
 * answering fails with the refusal message.
 */
#include "peers/ManageONTAPDFM.h"

namespace {

// Pools named by id only: the server's listing fills in the rest.
std::vector<ResourcePoolInfo> poolsWithIds(const std::vector<int>& ids) {
    // Each pool carries only its id, and an empty id list gives a node with no pools.
    std::vector<ResourcePoolInfo> pools(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) pools[i].resourcePoolId = ids[i];
    return pools;
}

// Keys are the decimal text of the server's ids, so key "101" gives 101; std::stoi throws
// std::invalid_argument on a key that does not start with a number.
int idOf(const std::string& key) { return std::stoi(key); }

}  // namespace

ManageONTAPDFM::ManageONTAPDFM(long long, const std::string& server, const std::string& user,
                               const std::string& password, unsigned long long routingClientId,
                               const std::string&, int, bool)
    : ManageONTAPDFMBase(server) {
    int dfmType = 0;
    // The port, the unnamed text, the int and the flag are not read. logIn still records the
    // connection with routingClientId, and the server type it reports is dropped, so a type-2
    // server also gets this class.
    m_loginRefused = !logIn(server, user, password, routingClientId, dfmType);
}

bool ManageONTAPDFM::DFMStorageServiceCreate(int& storageServiceId, int& nodeId, int nodeType,
                                             int provisioningPolicyId,
                                             const std::vector<int>& resourcePoolIds, const std::string& name,
                                             const std::string&, const std::string&, const std::string&,
                                             const std::string& comment) {
    std::string serviceKey, nodeKey;
    if (!makeService(serviceKey, nodeKey, nodeType, "", provisioningPolicyId, poolsWithIds(resourcePoolIds),
                     name, comment))
        return false;
    storageServiceId = idOf(serviceKey);
    nodeId = idOf(nodeKey);
    return true;
}

bool ManageONTAPDFM::DFMStorageServiceAddNode(int& nodeId, int storageServiceId, int nodeType,
                                              int provisioningPolicyId,
                                              const std::vector<int>& resourcePoolIds, const std::string&,
                                              const std::string&, const std::string&, const std::string&) {
    std::string serviceKey, nodeKey;
    // Passing nullptr asks keysOf for the service key alone, so the node id 0 is never compared.
    if (!keysOf(storageServiceId, 0, serviceKey, nullptr) ||
        !makeNode(nodeKey, serviceKey, nodeType, "", provisioningPolicyId, poolsWithIds(resourcePoolIds)))
        return false;
    nodeId = idOf(nodeKey);
    return true;
}

bool ManageONTAPDFM::DFMStorageServiceModify(int storageServiceId, const std::vector<StgSrvcNodeInfo>& nodes,
                                             const std::string&, const std::string&) {
    std::string serviceKey;
    // The copy lets each node's key be filled from its id. Any nodeKey the caller set is
    // overwritten, so nodes are matched by nodeId only.
    std::vector<StgSrvcNodeInfo> keyed = nodes;
    for (StgSrvcNodeInfo& node : keyed)
        if (!keysOf(storageServiceId, node.nodeId, serviceKey, &node.nodeKey)) return false;
    // With no nodes the loop never resolves the service, so this lookup still fails for an unknown
    // service id instead of passing an empty key on.
    if (keyed.empty() && !keysOf(storageServiceId, 0, serviceKey, nullptr)) return false;
    return modifyStorageService(serviceKey, keyed, "", "");
}

bool ManageONTAPDFM::DFMStorageServiceList(std::vector<StorageServiceInfo>& services, int storageServiceId) {
    // An empty key lists every service; the id filter runs afterwards, and id 0 keeps them all.
    if (!DFMStorageServiceList(services, std::string())) return false;
    if (storageServiceId == 0) return true;
    std::vector<StorageServiceInfo> chosen;
    for (StorageServiceInfo& service : services)
        if (service.storageServiceId == storageServiceId) chosen.push_back(std::move(service));
    services.swap(chosen);
    return true;
}

bool ManageONTAPDFM::DFMStorageServiceDeleteNode(int storageServiceId, int nodeId, bool keep) {
    std::string serviceKey, nodeKey;
    return keysOf(storageServiceId, nodeId, serviceKey, &nodeKey) &&
           deleteStorageServiceNode(serviceKey, nodeKey, keep);
}

bool ManageONTAPDFM::DFMStorageServiceDelete(int storageServiceId, bool withNodes, bool keep) {
    std::string serviceKey;
    return keysOf(storageServiceId, 0, serviceKey, nullptr) &&
           deleteStorageService(serviceKey, withNodes, keep);
}
