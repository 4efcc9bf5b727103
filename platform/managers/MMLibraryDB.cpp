/*
 * Reads libraries by id or name, or follows drive pool to master pool to library, stopping at each
 * step's first nonzero result. The chained lookups end in getInfo, so a missing row at any step
 * gives 100 with that step's message. getMagLibListByCopyId builds on them across all of a copy's
 * data paths.
 */
#include "managers/MMLibraryDB.h"

#include <strings.h>

#include <set>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDrivePool.h"
#include "managers/MediaKinds.h"
#include "managers/tables/MMMasterPool.h"

int MMLibraryDB::getInfo(int libraryId, MMLibrary_t& row, DBtran* tran) {
    if (int code; forced("MMLibraryDB::getInfo", code)) return code;
    MMLibrary libraries(tran);
    libraries.setWhere("LibraryId = %d", libraryId);
    return readOne(libraries, row, "No library [" + std::to_string(libraryId) + "]");
}

int MMLibraryDB::getInfoByAliasName(const std::string& aliasName, MMLibrary_t& row, DBtran* tran) {
    if (int code; forced("MMLibraryDB::getInfoByAliasName", code)) return code;
    MMLibrary libraries(tran);
    libraries.setWhere("AliasName = '%s'", aliasName.c_str());
    return readOne(libraries, row, "No library named [" + aliasName + "]");
}

int MMLibraryDB::getInfoByMasterPoolId(int masterPoolId, MMLibrary_t& row, DBtran* tran) {
    if (int code; forced("MMLibraryDB::getInfoByMasterPoolId", code)) return code;
    MMMasterPool pools(tran);
    pools.setWhere("MasterPoolId = %d", masterPoolId);
    MMMasterPool_t pool;
    if (int rc = readOne(pools, pool, "No master pool [" + std::to_string(masterPoolId) + "]")) return rc;
    return getInfo(pool.LibraryId, row, tran);
}

int MMLibraryDB::getInfoByDrvPoolId(int drivePoolId, MMLibrary_t& row, DBtran* tran) {
    if (int code; forced("MMLibraryDB::getInfoByDrvPoolId", code)) return code;
    MMDrivePool pools(tran);
    pools.setWhere("DrivePoolId = %d", drivePoolId);
    MMDrivePool_t pool;
    if (int rc = readOne(pools, pool, "No drive pool [" + std::to_string(drivePoolId) + "]")) return rc;
    return getInfoByMasterPoolId(pool.MasterPoolId, row, tran);
}

int MMLibraryDB::isLumoraStorage(int libraryId, DBtran* tran) {
    if (int code; forced("MMLibraryDB::isLumoraStorage", code)) return code;
    MMLibrary_t row;
    if (int rc = getInfo(libraryId, row, tran)) return rc;
    // The vendor is compared case-insensitively with the vendor constant; any other vendor,
    // including an empty one, gives 1.
    return strcasecmp(row.LibraryVendor, mmkinds::kLumoraVendor) == 0 ? 0 : 1;
}

int MMLibraryDB::getMagLibListByCopyId(int copyId, std::vector<MMLibrary_t>& libraries, DBtran* tran) {
    if (int code; forced("MMLibraryDB::getMagLibListByCopyId", code)) return code;
    libraries.clear();
    MMDataPath paths(tran);
    paths.setWhere("CopyId = %d", copyId);
    paths.setOrderBy("DataPathId");
    std::vector<MMDataPath_t> pathRows;
    int rc = readList(paths, pathRows, "Copy [" + std::to_string(copyId) + "] has no data path");
    // A copy with no data path returns 0 with an empty list.
    if (rc == 100) return 0;
    if (rc) return rc;
    std::set<int> seen;
    for (const MMDataPath_t& path : pathRows) {
        MMLibrary_t library;
        rc = getInfoByDrvPoolId(path.DrivePoolId, library, tran);
        // A path whose drive pool, master pool or library is missing is skipped rather than
        // failing the list.
        if (rc == 100) continue;
        if (rc) return rc;
        // Only disk-type libraries are kept, and the set drops repeats, so two paths through one
        // library add it once, at the first path's place.
        if (library.LibraryTypeId == mmkinds::kDiskLibraryType && seen.insert(library.LibraryId).second)
            libraries.push_back(library);
    }
    // Cleared because a skipped path's 100 would otherwise remain the error.
    clearError();
    return 0;
}
