// Argument and result records of the storage-policy client's policy operations: create, update, clone,
// delete (also of copies), default and primary copy, precedence, policy information and the policy list.
// Members the caller always fills before use start at 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DBtran;

struct CreateArchGroupArgs_t {
    std::string name;
    std::string description;
    long long passThroughValue = 1;  // handed to the manager as the request gave it
    long long streamCount = 1;
    long long kind = 1;
    long long incrementalPolicyId = 0;
    long long blockSizeKB = 0;
    long long auxCopyAlertGB = -1;
    long long auxCopyAlertDays = -1;
    long long flags = 0;
    long long timeZoneType = 0;
    std::string timeZone;
    DBtran* transaction = nullptr;
    long long logPolicyId = 0;
};

struct CreateArchGroupRet_t {
    long long archGroupId = 0;
    std::string errorText;
};

struct UpdateArchGroupArgs_t {
    unsigned long long archGroupId = 0;
    std::string name;
    std::string description;
    std::string mediaPassword;  // the stored (enciphered) form, never the plain password
    unsigned long long maxStreams = 0;
    unsigned long long incrementalPolicyId = 0;
    unsigned long long blockSizeKB = 0;
    long long auxCopyAlertGB = -1;
    long long auxCopyAlertDays = -1;
    unsigned long long flags = 0;
    unsigned long long timeZoneType = 0;
    std::string timeZone;
    bool descriptionGiven = false;
    int subclientExtensionTimeStamp = 0;
    DBtran* transaction = nullptr;
    unsigned long long logPolicyId = 0;
};

struct UpdateArchGroupRet_t {
    std::string errorText;
};

struct CloneArchGroupArgs_t {
    unsigned int archGroupId = 0;
    std::string newName;
    long long reserved = 0;
};

struct CloneArchGroupRet_t {
    long long newArchGroupId = 0;
    std::string errorText;
};

// Names a policy (copyId 0) or one of its copies.
struct DeleteArchGroupCopyArgs_t {
    int archGroupId = 0;
    int copyId = 0;
    DBtran* transaction = nullptr;
};

struct DeleteArchGroupCopyRet_t {
    int reasonCode = 0;  // 0: may be deleted
    int detailCode = 0;  // -1000: refused for a reason the job manager's text gives
    int kind = 0;
    bool hasAssociations = false;
    std::string jobsToKill;       // comma-separated job ids
    std::string runningJobs;      // comma-separated job ids
    std::string associationsXml;  // the associations message as XML
};

struct SetPrimaryCopyArgs_t {
    unsigned long long archGroupId = 0;
    unsigned long long currentPrimaryCopyId = 0;
    unsigned long long copyId = 0;
    DBtran* transaction = nullptr;  // null: the client's own
    bool option = false;
    unsigned long long userId = 0;
};

struct SetPrimaryCopyRet_t {
    std::string errorText;
};

struct SetPrecedenceArgs_t {
    unsigned long long archGroupId = 0;
    unsigned long long copyId = 0;
    unsigned long long precedence = 0;
    DBtran* transaction = nullptr;
};

struct SetPrecedenceRet_t {
    std::string errorText;
};

struct GetDefaultCopyArgsKH_t {
    long long archGroupId = 0;
    long long reserved = 0;
};

struct GetDefaultCopyRetKH_t {
    long long defaultCopyId = 0;
};

struct GetAgroupInfoArgs_t {
    long long reserved1 = 0;
    long long archGroupId = 0;
    long long reserved2 = 0;
};

// A policy's stored properties with what the console shows beside them.
struct GetAgroupInfoRet_t {
    long long archGroupId = 0;
    long long drivePoolType = 0;
    long long value2232 = 0;
    std::vector<unsigned long long> entryIds;  // its size is sent as item 2233
    std::vector<unsigned long long> copyIds;
    std::string name;
    std::string description;
    std::string mediaPassword;  // stored (enciphered) form
    std::string timeZone;
    unsigned long long maxStreams = 0;
    long long value8104 = 0;
    long long value8317 = 0;
    long long value8298 = 0;
    unsigned long long flags = 0;
    long long value8299 = 0;
    unsigned long long timeZoneType = 0;
    long long value9448 = 0;
    long long value9398 = 0;
    long long value9303 = 0;
    unsigned long long blockSizeKB = 0;
    long long auxCopyAlertGB = 0;
    long long auxCopyAlertDays = 0;
    unsigned long long incrementalPolicyId = 0;
    std::string incrementalPolicyName;
    long long value9331 = 0;
    long long value9332 = 0;
    std::vector<unsigned long long> linkedPolicyIds;  // its size is sent as item 8440
    std::string longText;                             // item 8162
    unsigned long long logPolicyId = 0;
    long long value9830 = 0;
    long long time9653 = 0;
    long long time9654 = 0;
    std::string logPolicyName;
};

struct ArchGroupListEl_t;
struct GetAgroupListByZoneraArgsKH_t {
    bool includeAll = true;
    long long reserved = 0;
    // When set, the list is not collected: each policy is handed to it as soon as its rows are read (the
    // entry of its first copy, with the values of the whole policy), and false stops the list. A list of
    // tens of thousands of policies is then never held whole.
    std::function<bool(const ArchGroupListEl_t&)> onPolicy;
};

// One policy of the policy list.
struct ArchGroupListEl_t {
    long long archGroupId = 0;
    std::string name;
    long long value2232 = 0;
    long long value2233 = 0;
    long long value9398 = 0;
    long long value9491 = 0;
    long long reserved7 = 0;
    long long copyId = 0;  // the copy whose deduplication flags the list shows
    long long value9399 = 0;
    std::string text10;
    int drivePoolType = 0;
    long long value8104 = 0;
    long long value8298 = 0;
    long long flags = 0;
    long long value8317 = 0;
    long long value8299 = 0;
    long long drivePoolId = 0;
    long long value9170 = 0;
    long long linkedPolicyId = 0;
    std::string linkedPolicyName;
    std::vector<unsigned long long> linkedPolicyIds;
    long long value9238 = 0;
    long long value8459 = 0;
    long long value9400 = 0;
    long long keyProviderType = 0;
    long long value9303 = 0;
    long long reserved27 = 0;
    long long reserved28 = 0;
    std::string longText;  // item 2407
    long long value4003 = 0;
    long long value9718 = 0;
    long long value9790 = 0;
    long long secondLinkedId = 0;
    std::string secondLinkedName;
    long long value9830 = 0;
    // The flags of the copy of field copyId, read with the list; copyFound is false when the policy has
    // no copy.
    bool copyFound = false;
    long long copyDedupeFlags = 0;
    long long copyExtendedFlags = 0;
};

struct GetAgroupListByZoneraRetKH_t {
    std::vector<ArchGroupListEl_t> policies;
    std::string errorText;
    long long entriesRead = 0;  // one per policy and copy, also when handed over one policy at a time
};

struct id_name_t {
    int id = 0;
    std::string name;
};
