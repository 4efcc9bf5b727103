// Simulated ONTAP clusters, in process: what each holds (vservers with their root volumes, volumes,
// aggregates with their free space, load-sharing mirrors and NFS exports) is stated by a test or the demo
// world, and the ONTAP connection (ManageONTAP) and the DFM server's volume operations act on it. No
// network call is ever made.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "managers/NetAppRecords.h"

namespace ontapsim {

struct Volume {
    std::string vserver;
    std::string name;
    std::string aggregate;
    long long sizeBytes = 0;
    bool online = true;
    std::string junctionPath;  // empty while not mounted
    std::string securityStyle;
    std::string permissions;
};

struct Aggregate {
    std::string name;
    std::string owner;
    std::string key;  // the DFM server's resource key; "owner:name" when empty
    unsigned long long availableBytes = 0;
};

struct LoadSharingMirror {
    std::string vserver;
    std::string sourceVolume;
    std::string destinationVolume;
    int updates = 0;  // the updates the mirror was given
};

struct NfsExport {
    std::string vserver;
    std::string path;
    std::vector<NFSSecurityRuleInfo_t> rules;
};

struct Failure {
    int code = -1;
    std::string text;
};

struct Cluster {
    std::string user;
    std::string password;
    std::map<std::string, std::string> vserverRootVolumes;  // the vservers the cluster hosts
    std::vector<Volume> volumes;
    std::vector<Aggregate> aggregates;
    std::vector<LoadSharingMirror> mirrors;
    std::vector<NfsExport> exports;
    // An operation named here fails with the code and text: "GetVolumeList", "VolumeExtend",
    // "ModifyVolumeCMODE", "VolumeMountUnmountOp", "GetRootVolName", "GetLSSnapMirrorList",
    // "LSSnapMirrorUpdate", "CreateNfsExport", "DeleteNfsExport", "TakeVolOffline", "DestroyFlexVol".
    std::map<std::string, Failure> failures;
};

// Taking a volume offline that is offline already fails with this code.
constexpr int kAlreadyOffline = 42;

void setCluster(const std::string& name, Cluster cluster);
void clearClusters();
// What the named cluster holds now (an empty cluster when nobody stated it).
Cluster clusterState(const std::string& name);

}  // namespace ontapsim

namespace ontapsim {

// What the DFM server asks of the clusters it manages.
// A new (thin) volume on the first aggregate of the vserver's cluster; false with the reason.
bool createVolume(const std::string& vserver, const std::string& name, long long sizeBytes,
                  std::string& error);
// The resource key of the aggregate "<owner node or vserver>:<name>"; false when no cluster has it.
bool aggregateKey(const std::string& objectName, std::string& key);
// The aggregate of that resource key; false when none has it.
bool aggregateByKey(const std::string& key, MOAggregateInfo& aggregate);

}  // namespace ontapsim
