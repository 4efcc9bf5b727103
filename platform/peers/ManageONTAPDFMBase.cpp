#include "peers/ManageONTAPDFMBase.h"

#include <mutex>

namespace dfmsim {
namespace {

struct Servers {
    std::mutex mutex;
    std::map<std::string, DfmServer> byName;
    std::vector<Connection> connections;
};
Servers& servers() {
    static Servers s;
    return s;
}

}  // namespace

void setServer(const std::string& name, DfmServer server) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    servers().byName[name] = std::move(server);
}

void clearServers() {
    std::lock_guard<std::mutex> lock(servers().mutex);
    servers().byName.clear();
    servers().connections.clear();
}

std::vector<Connection> connections() {
    std::lock_guard<std::mutex> lock(servers().mutex);
    return servers().connections;
}

}  // namespace dfmsim

using dfmsim::servers;

ManageONTAPDFMBase* ManageONTAPDFMBase::getInstance(const std::string& server, const std::string& user,
                                                    const std::string& password, long long, int& dfmType,
                                                    bool, unsigned long long routingClientId) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    auto it = servers().byName.find(server);
    if (it == servers().byName.end() || it->second.user != user || it->second.password != password)
        return nullptr;
    servers().connections.push_back({server, routingClientId});
    dfmType = it->second.dfmType;
    return new ManageONTAPDFMBase(server);
}

bool ManageONTAPDFMBase::listingAnswers(const char* listing) {
    auto it = servers().byName.find(m_server);
    if (it == servers().byName.end()) {
        setLastError(-1, "DFM server [" + m_server + "] does not answer");
        return false;
    }
    auto failure = it->second.failures.find(listing);
    if (failure != it->second.failures.end()) {
        setLastError(-1, failure->second);
        return false;
    }
    return true;
}

bool ManageONTAPDFMBase::DFMStorageServiceList(std::vector<StorageServiceInfo>& services,
                                               const std::string& storageServiceKey) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    services.clear();
    if (!listingAnswers("storageServices")) return false;
    for (const StorageServiceInfo& service : servers().byName[m_server].storageServices)
        if (storageServiceKey.empty() || service.storageServiceKey == storageServiceKey)
            services.push_back(service);
    return true;
}

bool ManageONTAPDFMBase::DFMProvisioningPolicyList(std::vector<ProvisioningPolicyInfo>& policies, int,
                                                   const std::string&) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    policies.clear();
    if (!listingAnswers("provisioningPolicies")) return false;
    policies = servers().byName[m_server].provisioningPolicies;
    return true;
}

bool ManageONTAPDFMBase::DFMResourcePoolList(std::vector<ResourcePoolInfo>& pools,
                                             const std::string& poolId) {
    std::lock_guard<std::mutex> lock(servers().mutex);
    pools.clear();
    if (!listingAnswers("resourcePools")) return false;
    for (const ResourcePoolInfo& pool : servers().byName[m_server].resourcePools)
        if (poolId.empty() || pool.resourcePoolKey == poolId) pools.push_back(pool);
    return true;
}
