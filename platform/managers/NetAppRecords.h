// Records exchanged with the NetApp clients: DFM storage services with their nodes and resource pools,
// datasets, NFS export rules, volumes, SnapMirror relationships, aggregates, provisioning policies and
// vFilers. Every record owns only its texts, vectors and sets.
#pragma once

#include <set>
#include <string>
#include <vector>

// A storage system or aggregate node of a resource pool member.
struct ResourcePoolNodeInfo {
    int nodeId = 0;
    std::string name;
    int type = 0;
    std::string status;
    int value = 0;
};

// A member (storage system or aggregate) of a resource pool.
struct ResourcePoolMemberInfo {
    int memberId = 0;
    std::string memberKey;
    std::string name;
    int kind = 0;
    // 64-bit, so sizes past 2^31 fit; both start at 0 until filled.
    long long totalSize = 0;
    long long usedSize = 0;
    std::string status;
    std::string text2;
    // The member owns its nodes by value, so copying a member copies its whole node list.
    std::vector<ResourcePoolNodeInfo> nodes;
};

// Its members carry no initializers: the constructor's call to Clear is what gives a new pool zero
// ids, sizes and value. A member added here must also be reset in Clear.
struct ResourcePoolInfo {
    ResourcePoolInfo() { Clear(); }
    // Resets every member, the members vector included, so one object can be filled again for
    // another pool without keeping stale values from the last.
    void Clear() {
        resourcePoolId = 0;
        resourcePoolName.clear();
        resourcePoolKey.clear();
        description.clear();
        totalSize = 0;
        usedSize = 0;
        text4.clear();
        text5.clear();
        text6.clear();
        value = 0;
        members.clear();
    }

    int resourcePoolId;
    std::string resourcePoolName;
    std::string resourcePoolKey;
    std::string description;
    long long totalSize;
    long long usedSize;
    std::string text4;
    std::string text5;
    std::string text6;
    int value;
    std::vector<ResourcePoolMemberInfo> members;
};

// One node of a storage service.
struct StgSrvcNodeInfo {
    int nodeId = 0;
    std::string nodeKey;
    std::string nodeName;
    // Holds the provisioning policy id as text beside the numeric provisioningPolicyId; nothing in
    // the record keeps the two in step.
    std::string provisioningPolicyIdText;
    std::string provisioningPolicyName;
    int provisioningPolicyId = 0;
    std::string provisioningPolicyKey;
    // Each node owns full copies of its resource pools, with their members and those members'
    // nodes, so copying a node copies that whole tree.
    std::vector<ResourcePoolInfo> resourcePools;
    std::string text;
    int value = 0;
    bool flag = false;
};

// Names both ends of a link by key and by name as plain texts. It holds no reference to a
// StgSrvcNodeInfo, so reordering or copying a service's nodes leaves it unchanged.
struct StgSrvcConnectionInfo {
    std::string fromNodeKey;
    std::string fromNodeName;
    std::string toNodeKey;
    std::string toNodeName;
    std::string type;
    std::string schedule;
};

struct DataSetReference {
    // As in ResourcePoolInfo, only Clear sets the members, so a new reference starts with
    // dataSetId 0 and empty texts.
    DataSetReference() { Clear(); }
    void Clear() {
        dataSetId = 0;
        dataSetName.clear();
        dataSetKey.clear();
        storageServiceKey.clear();
    }

    int dataSetId;
    std::string dataSetName;
    std::string dataSetKey;
    std::string storageServiceKey;
};

// Owns its nodes, dataSets and connections as vectors of values. storageServiceId is 64-bit here,
// unlike the int ids of its nodes and data-set references.
struct StorageServiceInfo {
    long long storageServiceId = 0;
    std::string storageServiceKey;
    std::string storageServiceName;
    long long value = 0;
    std::string description;
    std::string protectionPolicyName;
    std::vector<StgSrvcNodeInfo> nodes;
    std::vector<DataSetReference> dataSets;
    std::vector<StgSrvcConnectionInfo> connections;
};

// Metadata of a new dataset.
struct DFMMetadata {
    // Clear empties both texts, so a default-built record holds an empty name and value.
    DFMMetadata() { Clear(); }
    void Clear() {
        name.clear();
        value.clear();
    }

    std::string name;
    std::string value;
};

// One rule of an NFS export.
struct NFSSecurityRuleInfo_t {
    // Clear sets anonymousAccess to false, the one member with no default of its own, and empties
    // the security flavor and the four host sets.
    NFSSecurityRuleInfo_t() { Clear(); }
    void Clear() {
        securityFlavor.clear();
        anonymousAccess = false;
        readOnlyHosts.clear();
        readWriteHosts.clear();
        rootHosts.clear();
        deniedHosts.clear();
    }

    std::string securityFlavor;
    bool anonymousAccess;
    // Host lists are std::set, so a host added twice is held once and the hosts iterate in sorted
    // order.
    std::set<std::string> readOnlyHosts;
    std::set<std::string> readWriteHosts;
    std::set<std::string> rootHosts;
    std::set<std::string> deniedHosts;
};

// One volume of a file server.
struct VolumeInfo_t {
    std::string name;
    std::string uuid;
    // 64-bit counts that start at 0; the record does not check that used plus available matches
    // the total.
    long long sizeTotal = 0;
    long long sizeUsed = 0;
    long long sizeAvailable = 0;
    std::string state;
    std::string type;
    std::string owningVserver;
    std::string aggregate;
    std::string junctionPath;
    std::string securityStyle;
    std::string exportPolicy;
    std::string spaceGuarantee;
    int snapshotPercent = 0;
};

// A load-sharing SnapMirror relationship.
struct SVSMRelationshipInfo {
    std::string sourceCluster;
    std::string sourceVserver;
    std::string sourceVolume;
    std::string sourceLocation;
    std::string destinationCluster;
    std::string destinationVserver;
    std::string destinationVolume;
    std::string destinationLocation;
    std::string relationshipType;
    std::string relationshipStatus;
    std::string mirrorState;
    std::string policy;
    std::string schedule;
    std::string lastTransferType;
    std::string lastTransferError;
    std::string newestSnapshot;
    std::string exportedSnapshot;
    std::string relationshipId;
    std::string unhealthyReason;
    // lagTime and lastTransferSize start at 0 and isHealthy at false, so a record left unfilled
    // reads as unhealthy.
    long long lagTime = 0;
    long long lastTransferSize = 0;
    bool isHealthy = false;
};

// An aggregate.
struct MOAggregateInfo {
    std::string name;
    std::string uuid;
    std::string state;
    std::string raidType;
    std::string raidStatus;
    std::string mirrorStatus;
    std::string homeName;
    std::string ownerName;
    std::string type;
    std::string blockType;
    // Both lists hold names only, as texts, not the node or volume records.
    std::vector<std::string> nodes;
    std::vector<std::string> volumes;
    long long sizeTotal = 0;
    long long sizeAvailable = 0;
};

struct ProvisioningPolicyInfo {
    int provisioningPolicyId = 0;
    std::string provisioningPolicyIdText;
    std::string provisioningPolicyName;
    std::string description;
    std::string type;
};

struct DFMVFilerMigrationInfo {
    int status = 0;
    std::string sourceFiler;
    std::string destinationFiler;
    std::string state;
    std::string jobId;
    std::string errorText;
};

struct DFMVfilerNWResource {
    int interfaceId = 0;
    std::string ipAddress;
    std::string interfaceName;
};

// Holds its migration by value, so each vfiler always carries one migration record, zero and empty
// until filled.
struct DFMVfilerInfo {
    std::string name;
    std::vector<std::string> ipAddresses;
    std::string hostingFiler;
    DFMVFilerMigrationInfo migration;
    std::vector<DFMVfilerNWResource> networkResources;
};

// Nests a whole DFMVfilerInfo by value, migration and network resources included, so copying a
// host copies all of them.
struct DFMHostInfo2 {
    std::vector<std::string> addresses;
    std::string hostId;
    std::string hostName;
    std::string hostType;
    std::string osVersion;
    std::string model;
    std::string status;
    DFMVfilerInfo vfiler;
    std::string clusterName;
    std::string vserverName;
    std::vector<std::string> aggregates;
    std::string description;
};

struct RelationshipInfo {
    std::string relationshipId;
    std::string sourceName;
    std::string sourceId;
    std::string sourceVolume;
    std::string destinationName;
    std::string destinationId;
    std::string destinationVolume;
    std::string state;
    std::string status;
    std::string type;
    // The lag kept as text beside the numeric lagTime; each is filled on its own.
    std::string lagTimeText;
    std::string lastSnapshot;
    std::string policyName;
    long long lagTime = 0;
    bool isBroken = false;
};

struct ExtReplicationInfo {
    RelationshipInfo relationship;
    std::string replicationType;
};

struct DataSetMemberInfo {
    std::string memberId;
    std::string memberName;
    std::string memberType;
    std::string memberStatus;
    std::string storageSystem;
    std::string volumeName;
    std::string qtreeName;
    std::string path;
    long long size = 0;
    std::vector<std::string> snapshots;
    std::vector<std::string> exports;
    std::string nodeName;
    std::string dataSetName;
    std::string dataSetId;
    std::string description;
};

// Holds two full DataSetMemberInfo records and an ExtReplicationInfo by value, so each version
// owns its own copies of both members' snapshot and export lists.
struct VersionMemberInfo {
    DataSetMemberInfo source;
    std::string versionId;
    std::string versionName;
    std::string versionTime;
    DataSetMemberInfo destination;
    std::string text1;
    std::string text2;
    std::string text3;
    ExtReplicationInfo replication;
};

// An entry of the snapshot information list (TWSnapInfo): a snapshot management server, its id and, in
// snapName, its name.
struct _AppSnapInfo {
    int id = 0;
    std::string snapName;
    std::string volumeName;
    std::string filerName;
    std::string vserverName;
    std::string snapId;
    std::string createTime;
    std::string appName;
    std::string appInstance;
    long long size = 0;
};
