// The older client of a DFM server that names storage services, nodes, provisioning policies and resource
// pools by their numeric ids. It is built directly rather than by the factory: a server that does not
// answer or refuses the login makes every operation fail with that reason.
#pragma once

#include <string>
#include <vector>

#include "peers/ManageONTAPDFMBase.h"

class ManageONTAPDFM : public ManageONTAPDFMBase {
  public:
    ManageONTAPDFM(long long port, const std::string& server, const std::string& user,
                   const std::string& password, unsigned long long routingClientId, const std::string&, int,
                   bool);

    // A new storage service with its first node; both ids out. The three empty texts are not read.
    bool DFMStorageServiceCreate(int& storageServiceId, int& nodeId, int nodeType, int provisioningPolicyId,
                                 const std::vector<int>& resourcePoolIds, const std::string& name,
                                 const std::string&, const std::string&, const std::string&,
                                 const std::string& comment);
    // A further node of the service: its id out.
    bool DFMStorageServiceAddNode(int& nodeId, int storageServiceId, int nodeType, int provisioningPolicyId,
                                  const std::vector<int>& resourcePoolIds, const std::string&,
                                  const std::string&, const std::string&, const std::string& comment);
    // Replaces the provisioning policy id and the pools of the listed nodes (matched by id).
    bool DFMStorageServiceModify(int storageServiceId, const std::vector<StgSrvcNodeInfo>& nodes,
                                 const std::string&, const std::string&);
    using ManageONTAPDFMBase::DFMStorageServiceList;
    // The storage service of that id (every service for 0).
    bool DFMStorageServiceList(std::vector<StorageServiceInfo>& services, int storageServiceId);
    bool DFMStorageServiceDeleteNode(int storageServiceId, int nodeId, bool);
    bool DFMStorageServiceDelete(int storageServiceId, bool, bool);
};
