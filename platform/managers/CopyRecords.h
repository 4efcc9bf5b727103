// Argument and result records of the storage-policy client's copy operations: create, update, migrate,
// copy information, the copy list, selective-copy information and the media agent of a copy.
// Members the caller always fills before use start at 0.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"

// Declared only by name, since these records hold nothing but a pointer to a transaction.
class DBtran;

// Most fields start at 0, but option and isActive start set, calendarId at 1, startTime and
// archCheckStartTime at -1, and endTime at 2147483647. A caller that fills only some fields gets
// these values for the rest.
struct CreateArchGroupCopyArgs_t {
    long long archGroupId = 0;
    long long sidbBlockSizeKB = 0;
    long long archGroupFlags = 0;
    long long drivePoolId = 0;
    long long spareGroupId = 0;
    int mediaType = 0;
    int recordingFormat = 0;
    std::string name;
    std::string description;
    int reserved1 = 0;
    bool hwCompression = false;
    bool option = true;
    long long flags = 0;
    long long dedupeFlags = 0;
    long long type = 0;
    long long selectionType = 0;
    long long numPeriod = 0;
    long long dayNumber = 0;
    long long reserved2 = 0;
    long long startTime = -1;  // seconds since 1970; -1: none
    int waitForIfOffline = 0;
    int waitForIfBusy = 0;
    int reserved3 = 0;
    int maxMultiplex = 0;
    int isActive = 1;
    int isSnapCopy = 0;
    int isMirrorCopy = 0;
    long long archCheckStartTime = -1;  // seconds since 1970; -1: none
    long long sourceCopyId = 0;
    long long delayedDays = 0;
    long long maxStreamNum = 0;
    int archCheckValidPeriod = 0;
    int archCheckValidPeriodType = 0;
    // calendarId starts at 1 here and in the update record, the only id in either record that does
    // not start at 0.
    int calendarId = 1;
    int encType = 0;
    int encKeyLen = 0;
    int flag20000 = 0;
    int siloAppId = 0;
    int nDataInstance = 0;
    int mediaRefreshFlags = 0;
    int mediaRefreshDaysAfterWritten = 0;
    int mediaRefreshDaysBeforeAged = 0;
    int mediaRefreshPercentage = 0;
    int NWWriteSpeed = 0;
    int blockCacheValidDays = 0;
    long long extendedFlags = 0;
    int globalPolicyDefaultCopyId = 0;
    int maxCacheDBSizeMB = 0;
    ArchTask_t task;  // the copy's new-DDB task
    int reserved4 = 0;
    std::string keyProviderName;
    int encryptionMode = 0;          // 0 by encType, 1 hardware, 2 none
    // 2147483647 is 2^31 - 1, the largest value of a signed 32-bit int, which the update and
    // aux-copy records use too.
    long long endTime = 2147483647;  // seconds since 1970; 2147483647: none
    // A raw pointer, so copying the record copies the pointer and both copies name the same
    // transaction; null unless the caller sets it.
    DBtran* transaction = nullptr;
};

struct CreateArchGroupCopyRet_t {
    long long copyId = 0;
    long long reserved = 0;
    std::string errorText;
};

// Unlike the create record, isActive, startTime and archCheckStartTime start at 0, and
// hwCompression is a long long. flags and dedupeFlags are unsigned 32-bit, so assigning a create
// record's long long flags keeps only their low 32 bits.
struct UpdateArchGroupCopyArgs_t {
    long long archGroupId = 0;
    long long archGroupFlags = 0;
    long long sidbBlockSizeKB = 0;
    long long copyId = 0;
    long long hwCompression = 0;
    std::string name;
    std::string description;  // stored only when descriptionChanged
    unsigned int flags = 0;
    unsigned int dedupeFlags = 0;
    int isActive = 0;
    int isSnapCopy = 0;
    int isMirrorCopy = 0;
    long long type = 0;
    long long selectionType = 0;
    long long numPeriod = 0;
    long long dayNumber = 0;
    long long reserved1 = 0;
    long long startTime = 0;
    int spareGroupId = 0;
    DBtran* transaction = nullptr;
    bool setPrimaryOption = false;
    // Needed together with description: setting description alone leaves the stored one unchanged.
    bool descriptionChanged = false;
    long long drivePoolId = 0;
    int maxMultiplex = 0;
    int waitForIfOffline = 0;
    int waitForIfBusy = 0;
    long long archCheckStartTime = 0;
    long long sourceCopyId = 0;
    long long delayedDays = 0;
    long long maxStreamNum = 0;
    int archCheckValidPeriod = 0;
    int archCheckValidPeriodType = 0;
    int calendarId = 1;
    int encType = 0;
    int encKeyLen = 0;
    int flag20000 = 0;
    int siloAppId = 0;
    int nDataInstance = 0;
    int mediaRefreshFlags = 0;
    int mediaRefreshDaysAfterWritten = 0;
    int mediaRefreshDaysBeforeAged = 0;
    int mediaRefreshPercentage = 0;
    int NWWriteSpeed = 0;
    int blockCacheValidDays = 0;
    long long extendedFlags = 0;
    int reserved2 = 0;
    int maxCacheDBSizeMB = 0;
    ArchTask_t task;  // the copy's new seal-store task
    int reserved3 = 0;
    long long endTime = 2147483647;  // seconds since 1970, whole; 2147483647: none
};

// Comparing oldCopy with newCopy shows which stored settings of the copy the update changed.
struct UpdateArchGroupCopyRet_t {
    ArchGroup_t archGroup;
    ArchGroupCopy_t oldCopy;  // as stored before the update
    ArchGroupCopy_t newCopy;  // as stored after it
    ArchSelectiveCopy_t selectiveCopy;
};

// libraryId, drivePoolId and spareGroupId start at -1 rather than 0, so a 0 set by the caller
// differs from a field left alone.
struct MigrateArchGroupCopyArgs_t {
    long long archGroupId = 0;
    long long copyId = 0;
    long long libraryId = -1;
    long long drivePoolId = -1;
    long long spareGroupId = -1;
    bool option = false;
    long long reserved = 0;
};

struct MigrateArchGroupCopyRet_t {
    long long newDrivePoolId = 0;
    std::string errorText;
};

struct GetAGCInfoArgs_t {
    long long copyId = 0;
    long long reserved = 0;
};

struct GetAGCInfoRet_t {
    long long drivePoolId = 0;  // 0: the copy has none
    std::string copyName;
    std::string archGroupName;
};

struct GetAgroupCopyListArgsKH_t {
    long long archGroupId = 0;
    long long copyId = 0;
    long long mode = 10;
    DBtran* transaction = nullptr;
};

// One copy of the copy list: its row and its default data path.
struct ArchGroupCopyListEl_t {
    ArchGroupCopy_t copy;
    std::string mediaAgentClientName;
    std::string mediaAgentName;
    long long mediaAgentId = 0;
    std::string libraryName;
    long long libraryId = 0;
    long long libraryType = 0;
    std::string drivePoolName;
    long long drivePoolId = 0;
    std::string spareGroupName;
    long long spareGroupId = 0;
    std::string text6;
    long long value7 = 0;
    bool flag = false;  // field 4 of the console's copy record
    std::string clientInterface;
    std::string mediaAgentInterface;
    std::string text10;
    std::string text11;
    bool flag2 = false;
    int id9581 = 0;
    long long value13 = 0;
    std::string text9581;
    int id9521 = 0;
    std::string text9521;
};

struct GetAgroupCopyListRetKH_t {
    long long primaryCopyId = 0;
    long long primarySnapCopyId = 0;
    long long archGroupFlags = 0;
    long long archGroupValue = 0;  // item 9303
    std::vector<ArchGroupCopyListEl_t> copies;
};

struct GetAuxCopyInfoArgs_t {
    long long copyId = 0;
    long long reserved = 0;
};

struct GetAuxCopyInfoRet_t {
    std::string errorText;
    long long value1 = 0;
    ArchSelectiveCopy_t selectiveCopy;
    long long value2 = 0;
    bool flag = true;
    long long value3 = 0;
    long long value4 = 0;
    // Starts at the 2147483647 that the argument records use for no end time.
    long long endTime = 2147483647;
};

struct GetZorozUdedeByAGCArgs_t {
    long long archGroupId = 0;
    long long clientId = 0;
    long long jobId = 0;
    long long copyId = 0;
    long long selector = 0;
    long long reserved1 = 0;
    bool flag = false;
    long long reserved2 = 0;
};

struct GetZorozUdedeRetKH_t {
    std::string mediaAgentName;
    std::string text2;
    std::string text3;
    long long value1 = 0;
    long long value2 = 0;
    long long value3 = 0;
    long long libraryId = 0;
    long long value5 = 0;
};
