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

namespace dfmsim {
struct DfmServer;
}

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

    // A new storage service with its first node: both keys out. The three empty texts are not read.
    bool createStorageService(std::string& storageServiceKey, std::string& nodeKey, int nodeType,
                              const std::string& provisioningPolicy, const std::vector<std::string>& pools,
                              const std::string& name, const std::string&, const std::string&,
                              const std::string&, const std::string& comment);
    // A further node of an existing storage service: its key out.
    bool addStorageServiceNode(std::string& nodeKey, const std::string& storageServiceKey, int nodeType,
                               const std::string& provisioningPolicy, const std::vector<std::string>& pools,
                               const std::string&, const std::string&, const std::string&,
                               const std::string& comment);
    // Removes the storage service with its nodes and datasets.
    bool deleteStorageService(const std::string& storageServiceKey, bool, bool);
    // A dataset of an existing storage service: its id out. The metadata and the owner texts are not read.
    bool createDatasetUsingStorageService(std::string& dataSetId, const std::string& storageServiceKey,
                                          const std::string& name, const DFMMetadata&, const std::string&,
                                          const std::string&, const std::string&, const std::string&,
                                          const std::string&, const std::string&, const std::string&);
    // The same on a 7-mode server, keyed by numbers.
    bool DFMCreateNonAppDatasetUsingStorageService(int& dataSetId, int storageServiceId,
                                                   const std::string& name, const DFMMetadata&,
                                                   const std::string&, const std::string&, const std::string&,
                                                   const std::string&);
    // Makes the vFiler the destination of the node for the dataset; both must exist.
    bool setNodeVfiler(const std::string& vFilerName, const std::string& dataSetId,
                       const std::string& nodeKey);
    // Action 1 holds the dataset's protection while its service changes, 2 resumes it; the dataset must
    // exist.
    bool datasetAction(const std::string& dataSetId, int, int action, int, int);
    // Removes the dataset named by the reference's key from its storage service.
    bool deleteDataset(const DataSetReference& dataSet, bool);

  private:
    explicit ManageONTAPDFMBase(std::string server) : m_server(std::move(server)) {}
    // The server's state, or null with the last error set when the server is gone or a test made this
    // operation fail. The servers' lock must be held.
    dfmsim::DfmServer* answering(const char* operation);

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
    // An operation named here fails with the text: the listings "storageServices", "provisioningPolicies",
    // "resourcePools", and "createStorageService", "addStorageServiceNode", "deleteStorageService",
    // "createDataset", "setNodeVfiler", "datasetAction", "deleteDataset".
    std::map<std::string, std::string> failures;
    // The last action given to each dataset (datasetAction).
    std::map<std::string, int> dataSetActions;
    // The last key the server gave out; keys are decimal numbers, as the 7-mode operations need them.
    int lastKey = 100;
};

// One connection that a client made: the server and the array controller it was routed through (0: none).
struct Connection {
    std::string server;
    unsigned long long routingClientId = 0;
};

void setServer(const std::string& name, DfmServer server);
void clearServers();
// What the named server holds now (an empty server when nobody stated it).
DfmServer serverState(const std::string& name);
// The connections made since the servers were last cleared, in order.
std::vector<Connection> connections();

}  // namespace dfmsim
