// Rows that the platform's media, dedupe-store, archive-file, job and application interfaces fill.
// Fixed texts are N characters plus the terminating NUL and start empty; every number starts at 0.
#pragma once

#include <string>

#include "managers/OwnedText.h"

// The active deduplication store of a copy.
struct IdxSIDBStore_t {
    int sidbStoreId = 0;
    char sidbStoreName[1024 + 1] = {};
    char sidbStorePath[1024 + 1] = {};
    int zoneraId = 0;
    int flags = 0;
    int status = 0;
    int version = 0;
    long long createdTime = 0;
    long long sealedTime = 0;
    long long totalSizeKB = 0;
    int numSubStores = 0;
    int blockSizeKB = 0;
    long long primaryEntries = 0;
    long long secondaryEntries = 0;
    int value1[6] = {};
    char text3[1024 + 1] = {};
    int value2[9] = {};
    long long value3[2] = {};
    int value4[2] = {};
    long long firstBackupTime = 0;  // of the store's first backup; 0 while it holds none
    int value6 = 0;
    long long value7 = 0;
    int value8 = 0;
    long long value9 = 0;
};

// An archive file, as the client's archive-file lookup returns it.
struct ArchFile_t {
    int id = 0;
    char name[8192 + 1] = {};
    int jobId = 0;
    int zoneraId = 0;
    char path[2048 + 1] = {};
    int value[10] = {};
};

// An NDMP host.
struct MMNDMPHostInfo_t {
    int ndmpHostId = 0;
    char hostName[1024 + 1] = {};
    char description[2048 + 1] = {};
    int port = 0;
    char userName[32 + 1] = {};
    int clientId = 0;  // the client of the media agent that controls the host
    int value1 = 0;
    int value2 = 0;
    char vendor[32 + 1] = {};
    int value3 = 0;
    int value4 = 0;
};

// A device of a library.
struct MMDevice_t {
    int deviceId = 0;
    char deviceName[512 + 1] = {};
    int libraryId = 0;
    int controllerId = 0;
    int deviceType = 0;  // 59 marks a device that copy creation treats apart
    int value1[10] = {};
    char text2[256 + 1] = {};
    int value2[5] = {};
};

// One job of the job manager's list; its texts are owned buffers, copied deeply.
struct JMJobInfo_t {
    JMJobInfo_t() = default;
    JMJobInfo_t(const JMJobInfo_t& other) { *this = other; }
    JMJobInfo_t& operator=(const JMJobInfo_t& other) {
        if (this == &other) return *this;
        jobId = other.jobId;
        jobType = other.jobType;
        status = other.status;
        clientId = other.clientId;
        startTime = other.startTime;
        for (char* JMJobInfo_t::*text : ownedTexts) managers::copyOwnedText(this->*text, other.*text);
        return *this;
    }
    ~JMJobInfo_t() {
        for (char* JMJobInfo_t::*text : ownedTexts) managers::freeOwnedText(this->*text);
    }

    int jobId = 0;
    int jobType = 0;
    int status = 0;
    long long clientId = 0;
    long long startTime = 0;
    char* clientName = nullptr;
    char* appTypeName = nullptr;
    char* instanceName = nullptr;
    char* backupSetName = nullptr;
    char* subclientName = nullptr;
    char* jobTypeName = nullptr;
    char* statusName = nullptr;
    char* phaseName = nullptr;
    char* userName = nullptr;
    char* mediaAgentName = nullptr;
    char* failureReason = nullptr;

  private:
    static constexpr char* JMJobInfo_t::*ownedTexts[] = {
        &JMJobInfo_t::clientName,     &JMJobInfo_t::appTypeName,   &JMJobInfo_t::instanceName,
        &JMJobInfo_t::backupSetName,  &JMJobInfo_t::subclientName, &JMJobInfo_t::jobTypeName,
        &JMJobInfo_t::statusName,     &JMJobInfo_t::phaseName,     &JMJobInfo_t::userName,
        &JMJobInfo_t::mediaAgentName, &JMJobInfo_t::failureReason};
};

// The identity of a subclient within the application model.
struct AppIdInfo {
    long long clientId = 0;
    long long appTypeId = 0;
    long long instanceId = 0;
    long long backupSetId = 0;
    long long subclientId = 0;  // the subclient's application id
    long long zoneraId = 0;
    long long archGroupId = 0;
    long long value1 = 0;
    long long value2 = 0;
    std::string clientName;
    std::string backupSetName;
    std::string subclientName;
    int flags = 0;
};
