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
    // Replaces the provisioning policy and resource pools of the listed nodes (matched by key) of the
    // service; a node the service lacks is refused. The two texts are not read.
    bool modifyStorageService(const std::string& storageServiceKey, const std::vector<StgSrvcNodeInfo>& nodes,
                              const std::string&, const std::string&);
    // Removes one node of the service; the service's last node is refused (the service is deleted instead).
    bool deleteStorageServiceNode(const std::string& storageServiceKey, const std::string& nodeKey, bool);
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
    // The vservers the named pools offer (a clustered-ONTAP server), appended to the list.
    bool DFMVserverList(std::vector<std::string>& vservers, const std::vector<std::string>& poolNames);
    // The vFilers hosted on the named storage system.
    bool DFMVFilerList(std::vector<DFMHostInfo2>& vFilers, const std::string& storageSystem, bool);
    // A new volume of `sizeGB` GiB on the vserver, on an aggregate of the vserver's cluster (the pools and
    // the four flags do not choose it here).
    bool createVolume(const std::string& volumeName, int sizeGB, const std::string& vserverName,
                      const std::vector<ResourcePoolInfo>& pools, bool, bool, bool, bool);

  protected:
    explicit ManageONTAPDFMBase(std::string server) : m_server(std::move(server)) {}
    // Records the connection and gives the server's type when the server answers and takes the login.
    static bool logIn(const std::string& server, const std::string& user, const std::string& password,
                      unsigned long long routingClientId, int& dfmType);
    // The server's state, or null with the last error set when the server is gone, the login was refused or
    // a test made this operation fail. The servers' lock must be held.
    dfmsim::DfmServer* answering(const char* operation);
    // The storage service of that key on the server, or null with the last error set.
    StorageServiceInfo* service(dfmsim::DfmServer& server, const std::string& storageServiceKey);
    // The shared bodies of the text- and id-keyed creations (the node's policy by key or by id).
    bool makeService(std::string& storageServiceKey, std::string& nodeKey, int nodeType,
                     const std::string& provisioningPolicy, int provisioningPolicyId,
                     std::vector<ResourcePoolInfo> pools, const std::string& name,
                     const std::string& comment);
    bool makeNode(std::string& nodeKey, const std::string& storageServiceKey, int nodeType,
                  const std::string& provisioningPolicy, int provisioningPolicyId,
                  std::vector<ResourcePoolInfo> pools);
    // The keys of a service (and of its node, when asked) known by their ids; false with the last error.
    bool keysOf(long long storageServiceId, int nodeId, std::string& storageServiceKey, std::string* nodeKey);

    std::string m_server;
    bool m_loginRefused = false;
};

// The client of a clustered-ONTAP server (type 2), which also finds the aggregates of the clusters.
class ManageONTAPDFMCMode : public ManageONTAPDFMBase {
  public:
    explicit ManageONTAPDFMCMode(std::string server) : ManageONTAPDFMBase(std::move(server)) {}
    // The resource key of an object, here an aggregate named "<node or vserver>:<aggregate>".
    bool DFMGetResourceKeyForObject(const std::string& objectName, const std::string& type, std::string& key);
    // The aggregate of a resource key.
    bool DFMAggregateList(std::vector<MOAggregateInfo>& aggregates, const std::string& key);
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
    // The vservers each resource pool (by name) offers, and the vFilers each storage system hosts.
    std::map<std::string, std::vector<std::string>> vserversByPool;
    std::map<std::string, std::vector<std::string>> vFilersByStorageSystem;
    // An operation named here fails with the text: the listings "storageServices", "provisioningPolicies",
    // "resourcePools", "vservers", "vFilers", and "createStorageService", "addStorageServiceNode",
    // "deleteStorageService", "modifyStorageService", "deleteStorageServiceNode", "createDataset",
    // "setNodeVfiler", "datasetAction", "deleteDataset", "createVolume", "resourceKey", "aggregateList".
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
