// Argument and result records of the storage-policy client's job lists: jobs of a policy, jobs and
// extended-retention jobs of a copy, the backup cycle of a job, and the job reference of the property
// managers. Members the caller always fills before use start at 0.
#pragma once

#include <list>
#include <string>
#include <vector>

struct GetJobListByPolicyArgs_t {
    long long reserved1 = 0;
    long long archGroupId = 0;
    long long selectorD = 0;
    long long selectorE = -1;
    long long selectorF = -1;
    long long selectorG = -1;
    long long selectorH = 0;
    std::vector<int> ids;
    long long reserved2 = 0;
    long long selectorI = 0;
    long long selectorJ = 0;
    long long userId = 0;
};

// One job of a policy's job list.
struct BkpInfoListEl_t {
    int zoneraId = 0;
    int jobId = 0;
    long long flags = 0;  // 0x20: the job's content index is partial
    std::string zoneraName;
    long long clientId = 0;
    std::string clientName;
    std::string clientText9797;
    long long appTypeId = 0;
    std::string appTypeName;
    long long backupSetId = 0;
    std::string backupSetName;
    long long subclientId = 0;
    std::string subclientName;
    long long instanceId = 0;
    std::string instanceName;
    long long startTime = 0;  // seconds since 1970
    long long endTime = 0;
    long long jobStatus = 0;
    long long value9362 = 0;
    long long backupLevel = 0;
    long long value9224a = 0;
    long long value9224b = 0;
    long long duration = 0;  // seconds
    long long value9022 = 0;
    long long value4302 = 0;
    long long value2760 = 0;
    long long value9638 = 0;
    long long value2761 = 0;
    std::string text4303;
    long long value4159 = 0;
    long long backupSize = 0;   // item 4160
    long long sizeOnMedia = 0;  // item 9186
    long long value9483 = 0;
    long long value4161 = 0;
    std::string userName;
    long long value2755[4] = {};
    long long value5767 = 0;
    long long value9367 = 0;
    long long value9183 = 0;
    long long value9185 = 0;
    long long jobCopyAttributes = 0;  // item 9219
    long long value8051 = 0;
    long long value9231 = 0;
    int value9361 = 0;
    int value9665 = 0;
    long long value2781 = 0;
    std::string text2407;
    std::string text8387;
    std::string text8393;
    std::string text2782;
    int value9567 = 0;
    long long value9607 = 0;
    int value9680 = 0;
    int value28569 = 0;
};

struct GetJobListByPolicyRet_t {
    std::list<BkpInfoListEl_t> jobs;
    std::string errorText;
};

struct GetJobListByAGCArgs_t {
    long long localeId = 0;
    long long archGroupId = 0;
    long long copyId = 0;
    long long selectorD = 0;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    long long selectorE = -1;
    long long selectorF = -1;
    long long selectorG = -1;
    long long selectorH = 0;
    std::vector<int> ids;
    long long reserved = 0;
    long long selectorI = 0;
    int userId = 0;
};

// One job of a copy's job list.
struct JobInfoListEl_t {
    int zoneraId = 0;
    int jobId = 0;
    std::string zoneraName;
    long long clientId = 0;
    std::string clientName;
    long long appTypeId = 0;
    std::string appTypeName;
    long long backupSetId = 0;
    std::string backupSetName;
    long long subclientId = 0;
    std::string subclientName;
    long long instanceId = 0;
    std::string instanceName;
    long long startTime = 0;  // seconds since 1970
    long long endTime = 0;
    long long jobStatus = 0;
    long long value9362 = 0;
    long long backupLevel = 0;
    long long value9224a = 0;
    long long value9224b = 0;
    long long duration = 0;  // seconds
    long long value9022 = 0;
    long long jobFlags = 0;
    unsigned char flagByte = 0;
    long long value4302 = 0;
    long long value2760 = 0;
    long long value9638 = 0;
    long long value2761 = 0;
    long long value4305a = 0;
    long long value4305b = 0;
    std::string text4303;
    long long jobCopyAttributes = 0;
    long long value4159 = 0;
    long long backupSize = 0;   // item 4160
    long long sizeOnMedia = 0;  // item 9186
    long long value9483 = 0;
    std::string userName;
    long long value2755[4] = {};
    long long value4161 = 0;
    long long value9367 = 0;
    long long value9183 = 0;
    long long value9184 = 0;
    long long value9185 = 0;
    std::string text2407;
    int value9567 = 0;
    int flags2 = 0;
    long long value9674 = 0;
    int value9680 = 0;
    int value4316 = 0;
    std::string text9812;
    std::string clientText9797;
    std::string text12;
};

// One extended-retention job of a copy.
struct ERJobInfoEl_t {
    int jobId = 0;
    long long startTime = 0;
    long long endTime = 0;
    long long jobStatus = 0;
    long long value9362 = 0;
    long long value7321 = 0;
    long long value5761 = 0;
    int id2231 = 0;
    std::string name2231;
    std::string text5760;
    std::string text7322;
    std::string text11138;
    long long jobFlags = 0;
    long long value4302 = 0;
    std::string text4303;
    long long jobCopyAttributes = 0;
    long long sizeOnMedia = 0;  // item 9186
    std::string userName;
    long long value4305a = 0;
    long long value4305b = 0;
    long long value9367 = 0;
    long long value9183 = 0;
    long long value9184 = 0;
    long long value9185 = 0;
    long long value9674 = 0;
};

struct JobMedia_t {
    long long mediaId = 0;
    std::string barcode;
};

struct JobDestCopy_t {
    long long copyId = 0;
    std::string copyName;
};

struct JobArchCheck_t {
    long long jobId = 0;
    std::string status;
};

struct GetJobListByAGCRet_t {
    std::list<JobInfoListEl_t> jobs;
    std::vector<JobMedia_t> media;
    std::vector<JobDestCopy_t> destCopies;
    std::vector<JobArchCheck_t> archChecks;
    std::string errorText;
    std::string text2;
};

struct GetERJobsByAGCRet_t {
    std::list<ERJobInfoEl_t> erJobs;
    std::list<JobInfoListEl_t> jobs;
    std::vector<JobMedia_t> media;
    std::vector<JobDestCopy_t> destCopies;
    std::vector<JobArchCheck_t> archChecks;
    std::string errorText;
    std::string text2;
};

struct GetFullCycleByJobArgs_t {
    long long jobId = 0;
    long long value2 = 2;
    long long value3 = 0;
    long long value4 = 0;
};

// One job of a backup cycle.
struct BackupCycleJobListEl_t {
    long long jobId = 0;
    long long value9362 = 0;
    long long backupLevel = 0;
    long long value2760 = 0;
    long long startTime = 0;  // seconds since 1970
    long long endTime = 0;
    long long value4159 = 0;
    long long backupSize = 0;  // item 4160
    long long jobStatus = 0;
    long long jobFlags = 0;
    long long value10232 = 0;
    long long value9183 = 0;
};

struct GetFullCycleByJobRet_t {
    std::list<BackupCycleJobListEl_t> jobs;
    long long appTypeId = 0;
    unsigned char flag = 0;
};

// A job as the property managers pick, unpick and prune it; the whole 64-bit job id.
struct ArchiveJobId_t {
    int zoneraId = 2;
    long long jobId = 0;
};

// The backup level of a job as the job manager numbers it; the handlers pass it through.
enum TWBkpLevel : int {};
