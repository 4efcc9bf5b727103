// Copy 1 of policy 2 as the primary snapshot copy of a cluster: node 31 of relation 1 on the clustered DFM
// server "dfm-c" (control host 6), its destination volume kOldVolume on vserver vs1 (array host 20) of the
// simulated "cluster1", whose vs2 is array host 21. The policy, its copies and their data paths are the
// test's own.
#pragma once

#include <string>

#include "peers/ManageONTAPDFMBase.h"
#include "peers/OntapClusters.h"

namespace clustercopy {

constexpr unsigned long long kGiB = 1ULL << 30;
constexpr const char* kOldVolume = "ZN_manager_vserver_vs1_copy_1";
constexpr const char* kNewVolume = "ZN_manager_vserver_vs2_copy_1";
constexpr const char* kDfmPassword = "dfm-pw";

// The platform's password key, the control hosts (the DFM server's login admin, the vservers' vsadmin with
// `arrayPassword`, both enciphered), the policy's control host and the copy's relation, node (pools
// "pool-a") and map rows.
void writeRows(const std::string& arrayPassword);
// The text the platform keeps for a password.
std::string enciphered(const std::string& plain);
// The DFM server the rows name, of the cluster type.
dfmsim::DfmServer dfmServer();
// The cluster with both vservers, aggregate aggr1 with 100 GiB free and the copy's old volume (20 GiB,
// mounted and exported).
ontapsim::Cluster clusterWithOldVolume(const std::string& arrayPassword);

}  // namespace clustercopy
