// The client of a NetApp DFM (OnCommand Unified Manager) server. The servers are simulated in process: a
// test states what the server of a name holds (dfmsim::setServer) and the client answers from that state;
// no network call is ever made. A server that nobody stated does not answer, so getInstance gives null.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "managers/ManageONTAP.h"
#include "managers/NetAppRecords.h"

class ManageONTAPDFMBase : public ManageONTAP {
  public:
    // The client of the named server, logged in; null when no such server answers or the login is refused.
    // dfmType becomes the server's type (2: a clustered-ONTAP server). Calls go through the array controller
    // `routingClientId` when it is not 0. The caller deletes the client.
    static ManageONTAPDFMBase* getInstance(const std::string& server, const std::string& user,
                                           const std::string& password, long long port, int& dfmType, bool,
                                           unsigned long long routingClientId);
    ~ManageONTAPDFMBase() override = default;

    // The storage services of that key (all of them for an empty key); false with the last error set.
    bool DFMStorageServiceList(std::vector<StorageServiceInfo>& services,
                               const std::string& storageServiceKey);
    // The provisioning policies of the server; the type and name select nothing here.
    bool DFMProvisioningPolicyList(std::vector<ProvisioningPolicyInfo>& policies, int type,
                                   const std::string& name);
    // The resource pool of that id text, or every pool for an empty one.
    bool DFMResourcePoolList(std::vector<ResourcePoolInfo>& pools, const std::string& poolId);

  private:
    explicit ManageONTAPDFMBase(std::string server) : m_server(std::move(server)) {}
    // False with the last error set when the server is gone or a test made this listing fail.
    bool listingAnswers(const char* listing);

    std::string m_server;
};

namespace dfmsim {

// What one simulated DFM server holds.
struct DfmServer {
    std::string user;
    std::string password;
    int dfmType = 1;
    std::vector<ProvisioningPolicyInfo> provisioningPolicies;
    std::vector<ResourcePoolInfo> resourcePools;
    std::vector<StorageServiceInfo> storageServices;
    // A listing named here ("storageServices", "provisioningPolicies", "resourcePools") fails with the text.
    std::map<std::string, std::string> failures;
};

// One connection that a client made: the server and the array controller it was routed through (0: none).
struct Connection {
    std::string server;
    unsigned long long routingClientId = 0;
};

void setServer(const std::string& name, DfmServer server);
void clearServers();
// The connections made since the servers were last cleared, in order.
std::vector<Connection> connections();

}  // namespace dfmsim
