// Helpers of copy configuration and maintenance for the host: the drive-pool fields of a copy about to be
// created, the copies that must follow a primary copy's data paths, content indexing switched on for a
// policy, and the index utility run on the clients of a policy's deduplication sub-stores.
#include <cstdio>
#include <initializer_list>
#include <list>
#include <string>
#include <vector>

#include "Db/Cursor/archCopyForDataPathUpdate.h"
#include "core/EvArchMgr.h"
#include "core/support/EvExternal.h"
#include "host/clients/TWClient.h"
#include "host/clients/TWSimSystemOS.h"
#include "host/log/EvEvent.h"
#include "host/settings/TWPlatformInfo.h"
#include "managers/AMContentIndexingProp.h"
#include "managers/AdaptersBase.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/IDXSIDBSubStoreDB.h"
#include "managers/TWMMDBDrivePool.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "managers/TWMMlibInfo.h"

namespace {

// Fills the drive-pool, media and spare-group fields of a copy's creation arguments, gathers per
// client the name of a copy whose data paths need updating, turns version numbers into display
// names, switches content indexing on for a policy, and runs the index utility on the clients of a
// policy's deduplicated copies. The functions share no state: each builds its own database and
// manager objects and returns or logs an error code. takeMediaSettings serves both paths of
// updateDrivePoolScratchPoolInfo, and versionName backs both version lookups.
constexpr int kDiskLibrary = 3;
// Tested against a copy's dedupeFlags; execIdxLblUtlForAG skips copies without this bit.
constexpr unsigned long long kDeduplicationBit = 0x40000;

// The first media type and recording format of the drive pool into the argument block; 0, or the code of
// the list the pool lacks.
int takeMediaSettings(TWMMdrivePoolInfo& pool, CreateArchGroupCopyArgs_t& args) {
    // Only the first entry of each list is copied, so media types {7, 9} give mediaType 7.
    std::vector<int> mediaTypes, formats;
    if (!pool.getDesiredMediaType(mediaTypes) || mediaTypes.empty()) return 0x230000be;
    if (!pool.getRecordingFormats(formats) || formats.empty()) {
        TWMMdrivePoolInfo::deleteMediaTypesList(mediaTypes);
        return 0x230000bf;
    }
    args.mediaType = mediaTypes.front();
    args.recordingFormat = formats.front();
    TWMMdrivePoolInfo::deleteMediaTypesList(mediaTypes);
    TWMMdrivePoolInfo::deleteRecordingFormats(formats);
    return 0;
}

}  // namespace

// Two paths by library type. For any type but disk, the caller's drive pool and spare group are
// copied, and media settings are read only when drivePoolId is non-zero, so a zero pool leaves
// mediaType and recordingFormat as they were. For a disk library the first pool of the library's
// list is taken, must have at least one drive, and supplies the media settings, and hardware
// compression is turned off. Non-zero returns are error codes from the pool list, the library or
// takeMediaSettings.
int updateDrivePoolScratchPoolInfo(CreateArchGroupCopyArgs_t& args, int libraryId, int zorozUdedeId,
                                   int drivePoolId, int spareGroupId, int libraryType) {
    // Built on both paths but read only on the disk path, for its default spare group.
    TWMMlibInfo library(libraryId, 1);
    if (libraryType != kDiskLibrary) {
        args.drivePoolId = drivePoolId;
        if (drivePoolId != 0) {
            TWMMdrivePoolInfo pool(drivePoolId, 1);
            if (int rc = takeMediaSettings(pool, args)) return rc;
        }
        args.spareGroupId = spareGroupId;
        return 0;
    }
    TWMMDBDrivePool pools;
    std::vector<MMDrivePoolInfo> list;
    int count = 0;
    // A failed list query returns the pool list object's own error code.
    if (pools.getDrivePoolList(zorozUdedeId, libraryId, list, count) != 0) return pools.getErrorCode();
    if (list.empty()) return 0x2400004f;
    args.drivePoolId = list.front().drivePoolId;
    // The pool object is built from the first entry's id before the list is released.
    TWMMdrivePoolInfo pool(list.front().drivePoolId, 1);
    TWMMDBDrivePool::deleteList(list);
    // Same code as an empty list, so a library whose first pool has no drives reports like a
    // library with no pools.
    if (pool.getNumDrives() <= 0) return 0x2400004f;
    if (int rc = takeMediaSettings(pool, args)) return rc;
    // A spare group of -1 returns the library's error code; on success the value only serves as
    // this check, since it is replaced below.
    args.spareGroupId = library.getDefaultSpareGrp();
    if (args.spareGroupId == -1) return library.GetErrorCode();
    args.hwCompression = false;
    // A disk library's copy takes its spare group from the library when the copy is created.
    args.spareGroupId = 0;
    return 0;
}

// clientIds is taken by value. For each client the cursor is set to the same copy id and that
// client, and only its first row is read, so each client adds at most one name plus a newline; two
// matching clients give "A\nB\n". A return of 100 adds nothing and moves on; any other non-zero
// return logs and gives false, keeping the names already appended.
bool EvArchMgr::GetCopyListForDataPathUpdate(unsigned long long copyId,
                                             std::list<unsigned long long> clientIds,
                                             std::string& copyNames) {
    ArchCopyForDataPathUpdate cursor(nullptr);
    for (unsigned long long clientId : clientIds) {
        cursor.setIsolationType(4);
        cursor.setValues(static_cast<int>(copyId), static_cast<int>(clientId));
        int fetched = 0;
        const int rc = getNextRow(&cursor, &fetched, -1, 0);
        if (rc == 0) {
            copyNames += cursor.getDataPtr()->CopyName;
            copyNames += "\n";
        } else if (rc != 100) {
            EvDebug().Error(
                "EvArchMgr::GetCopyListForDataPathUpdate",
                "Failed to get the list of Copies that needs to be updated with the DataPaths. Error: %s",
                cursor.getErrorStr(rc));
            return false;
        }
    }
    return true;
}

namespace {

// One row of a version-to-name table; the tables are written in the callers' argument lists.
struct VersionName {
    unsigned long long version;
    const char* name;
};

// Linear search returning the name of the first entry whose version matches, or unknown when none
// does.
const char* versionName(std::initializer_list<VersionName> names, unsigned long long version,
                        const char* unknown) {
    for (const VersionName& entry : names)
        if (entry.version == version) return entry.name;
    return unknown;
}

}  // namespace

// Versions between listed ones, such as 11 or 17, get the unknown-version text.
const char* GetExchangeVersionStr(unsigned long long version) {
    return versionName({{6, "Exchange 55"},
                        {8, "Exchange 2000"},
                        {10, "Exchange 2003"},
                        {12, "Exchange 2007"},
                        {14, "Exchange 2010"},
                        {15, "Exchange 2013"},
                        {16, "Exchange 2016"},
                        {19, "Exchange 2019"}},
                       version, "Exchange unknown version");
}

const char* GetSharePointVersionStr(unsigned long long version) {
    return versionName({{21, "SharePoint 2007"}, {22, "SharePoint 2010"}, {23, "SharePoint 2013"}}, version,
                       "SharePoint unknown version");
}

// Nothing is returned: each failure is logged and ends the call. Only the first cloud id from the
// engine's list is used, and an empty list or an id of 0 means no rules are created.
void EnableContentIndexingForAG(int policyId, DBtran* tran) {
    static constexpr const char* kTag = "EnableContentIndexingForAG";
    AMContentIndexingProp properties(tran);
    ArchContentIndexingRules_t rules;
    ContentIndexEngine engine(0);
    std::vector<unsigned long long> ids;
    std::vector<std::string> names;
    std::string error;
    if (int rc = engine.getCloudList(ids, names, 2, error, nullptr); rc != 0) {
        EvDebug().Error(kTag, "Error [%d-%s] returned from getCloudList.", rc, error.c_str());
        return;
    }
    const unsigned long long cloudId = ids.empty() ? 0 : ids.front();
    if (cloudId == 0) {
        EvDebug().Error(kTag,
                        "No cloudId received from the getCloudList function, skipped association of storage "
                        "policyId [%d]",
                        policyId);
        return;
    }
    // In the order the content-indexing control fills them from its message's fields 1 to 12, 25, 26, 30.
    rules.archGroupId = policyId;
    rules.enabled = 1;
    rules.setting3 = 0;
    rules.flags = 0;
    // The 64-bit cloud id is narrowed to int for the rules record.
    rules.cloudId = static_cast<int>(cloudId);
    rules.startTime = 0;
    rules.copyId = 0;
    rules.setting8 = 0;
    rules.setting9 = -1;
    rules.setting10 = 1;
    rules.setting11 = 0;
    rules.setting12 = 1;
    rules.setting16 = 0;
    rules.setting17 = 51200;
    rules.setting21 = 0;
    // The rules are handed to the property object first; createProp then writes them with the
    // transaction given to its constructor, and a failure is only logged.
    properties.setProp(rules);
    if (int rc = properties.createProp(); rc != 0)
        EvDebug().Error(kTag, "Error [%d] return from AMContentIndexingProp::createProp for AGId[%d]", rc,
                        policyId);
}

// Returns -1 at the first failure, 0 otherwise. Only copies whose dedupeFlags carry
// kDeduplicationBit are visited; for each, the active store's sub-stores are listed and the
// utility is started once per sub-store on that sub-store's client, with its index access path id
// as both the source and access-path argument. Runs started before a failure are not undone.
int EvArchMgr::execIdxLblUtlForAG(int policyId) {
    static constexpr const char* kTag = "EvArchMgr::execIdxLblUtlForAG";
    EvEvent log;
    EvExternal external(0);
    ArchiveManagerKH manager(nullptr);
    MMDebug mmLog;
    IDXSIDBStoreDB stores(mmLog);
    IDXSIDBSubStoreDB subStores(mmLog);
    // Built once and reused for every sub-store's system lookup.
    TWSimSystemOS systemOS(log, 4, TWPI_Focus::getFocus());

    GetAgroupCopyListArgsKH_t args;
    args.archGroupId = policyId;
    GetAgroupCopyListRetKH_t copies;
    if (manager.getArchGroupCopyList(&args, &copies) != 0) {
        log.Error(kTag, "Error while getting the storage policy copyList for AGId[%d]", policyId);
        return -1;
    }
    for (const ArchGroupCopyListEl_t& element : copies.copies) {
        if ((static_cast<unsigned long long>(element.copy.dedupeFlags) & kDeduplicationBit) == 0) continue;
        const int copyId = static_cast<int>(element.copy.id);
        IdxSIDBStore_t store;
        if (int rc = stores.getActiveSIDBStoreInfoForCopy(copyId, store, nullptr); rc != 0) {
            log.Error(kTag, "Failed to get default store for copy [%d] due to error[%d]", copyId, rc);
            return -1;
        }
        std::vector<IdxSIDBSubStore_t> list;
        if (int rc = subStores.getListBySIDBStoreId(store.sidbStoreId, store.zoneraId, list, nullptr);
            rc != 0) {
            log.Error(kTag, "Failed to get substore list for storeid[%d] due to error[%d]", store.sidbStoreId,
                      rc);
            // The list is released on every exit after it was requested: both error returns here
            // and the end of each copy's pass.
            IDXSIDBSubStoreDB::DeleteList(list, __FILE__, __LINE__);
            return -1;
        }
        for (const IdxSIDBSubStore_t& subStore : list) {
            int osId = 0;
            // A failed client lookup aborts the whole run, unlike a failed system lookup below,
            // which only logs and goes on with type 0.
            if (int rc = TWClient(subStore.ClientId, nullptr).getOperatingSystemId(osId); rc != 0) {
                log.Error(kTag, "Lookup System OS by client failed for ClientId [%d] due to error[%d].",
                          subStore.ClientId, rc);
                IDXSIDBSubStoreDB::DeleteList(list, __FILE__, __LINE__);
                return -1;
            }
            // An operating system that cannot be looked up is type 0: the lookup leaves no type to read.
            int osType = 0;
            if (systemOS.lookupSystemOS(osId) == 1)
                osType = systemOS.getOSId();
            else
                log.Error(kTag, "Lookup System OS by client failed for ClientId [%d] and os Id [%d].",
                          subStore.ClientId, osId);
            // snprintf cuts the argument text at the 256-byte buffer size.
            char arguments[256];
            std::snprintf(arguments, sizeof arguments, "-op updateicl -ict %d -srcapid %d -apathid %d", 2,
                          subStore.IdxAccessPathId, subStore.IdxAccessPathId);
            // The host records the run on the client: client id first, then the arguments and the system
            // type.
            external.ExecMoveDir(subStore.ClientId, arguments, false, osType, nullptr);
        }
        IDXSIDBSubStoreDB::DeleteList(list, __FILE__, __LINE__);
    }
    return 0;
}
