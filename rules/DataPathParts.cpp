/*
 * Reads the media manager tables to check that a data path's device parts belong together, and to
 * answer two lookups: a drive pool's library and whether a copy has a data path.
 * dataPathPartsBelong tests library type, then the drive pool's owner, then the pool's library,
 * then the spare group's library. It stops at the first mismatch or read failure. Each function
 * builds its own readers; only copyHasDataPath reads on a caller's transaction.
 */
#include "rules/DataPathParts.h"

#include "Db/Tbl/MMDataPath.h"
#include "host/log/EvDebug.h"
#include "host/log/MMDebug.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/MMLibraryDB.h"
#include "managers/MMNDMPHostInfoDB.h"
#include "managers/MMSpareGroupDB.h"
#include "managers/TWMMlibInfo.h"

namespace rules {

namespace {

const char* const kTag = "validateDataPath";
// Drive pool type whose owner is found through its NDMP host rather than through the pool's
// ClientId.
constexpr int kNdmpDrivePool = 3;

}  // namespace

bool isTapeLikeLibrary(int libraryType) { return libraryType == 1 || libraryType == 4; }

bool dataPathPartsBelong(EvDebug& log, int libraryId, int zorozUdedeId, int drivePoolId, int spareGroupId) {
    int libraryType = 0;
    LibrarySubType subType = 0;
    // A library whose types cannot be read fails without a log entry, as the spare group test
    // below does.
    if (TWMMlibInfo(libraryId, 1).getLibraryTypes(libraryType, subType) != 0) return false;
    if (isTapeLikeLibrary(libraryType) && (spareGroupId <= 0 || drivePoolId <= 0)) return false;

    MMDebug debug;
    if (drivePoolId >= 1) {
        MMDrivePoolDB pools(debug);
        MMDrivePool_t pool;
        if (pools.getInfo(drivePoolId, pool, nullptr) != 0) {
            log.Error(kTag, "Error: Failed to get DrivePool [%d] info from DataBase. ErrorCode [%d].",
                      drivePoolId, pools.getErrorCode());
            return false;
        }
        if (pool.DrivePoolType == kNdmpDrivePool) {
            MMNDMPHostInfoDB hosts(debug);
            MMNDMPHostInfo_t host;
            if (hosts.getInfo(pool.NDMPHostId, host, nullptr) != 0) {
                log.Error(
                    kTag,
                    "Error: Failed to get NDMP host [%d] info for DrivePool [%d] from DataBase. ErrorCode "
                    "[%d].",
                    pool.NDMPHostId, drivePoolId, hosts.getErrorCode());
                return false;
            }
            // For an NDMP pool the ZorozUdede must be the host's client; the pool's own ClientId
            // is not compared.
            if (host.clientId != zorozUdedeId) {
                log.Error(kTag,
                          "Error: DrivePool [%d] NDMP Host's [%d] Client [%d] does not match with the given "
                          "ZorozUdede [%d].",
                          drivePoolId, pool.NDMPHostId, host.clientId, zorozUdedeId);
                return false;
            }
        } else if (pool.ClientId != zorozUdedeId) {
            log.Error(kTag,
                      "Error: DrivePool's [%d] Client [%d] does not match with the given ZorozUdede [%d].",
                      drivePoolId, pool.ClientId, zorozUdedeId);
            return false;
        }
        MMLibraryDB libraries(debug);
        MMLibrary_t library;
        // The pool's library is found through the pool's master pool.
        if (libraries.getInfoByMasterPoolId(pool.MasterPoolId, library, nullptr) != 0) {
            log.Error(
                kTag,
                "Error: Failed to get library info using DrivePool's [%d] MasterPoolId [%d] from DataBase. "
                "ErrorCode [%d].",
                drivePoolId, pool.MasterPoolId, libraries.getErrorCode());
            return false;
        }
        if (library.LibraryId != libraryId) {
            log.Error(kTag,
                      "Error: DrivePool's [%d] Library [%d] does not match with the given Library [%d].",
                      drivePoolId, library.LibraryId, libraryId);
            return false;
        }
    }
    if (spareGroupId >= 1) {
        MMSpareGroupDB groups(debug);
        MMSpareGroup_t group;
        // A spare group that cannot be read and a spare group of another library both refuse,
        // without a log entry.
        if (groups.getInfo(spareGroupId, group, nullptr) != 0 || group.LibraryId != libraryId) return false;
    }
    return true;
}

int libraryOfDrivePool(int drivePoolId) {
    MMDebug debug;
    MMDrivePoolDB pools(debug);
    MMDrivePool_t pool;
    // Both read failures give 0, so a caller cannot tell which read failed.
    if (pools.getInfo(drivePoolId, pool, nullptr) != 0) return 0;
    MMLibraryDB libraries(debug);
    MMLibrary_t library;
    if (libraries.getInfoByMasterPoolId(pool.MasterPoolId, library, nullptr) != 0) return 0;
    return library.LibraryId;
}

bool copyHasDataPath(int copyId, DBtran* tran) {
    MMDataPath paths(tran);
    paths.setIsolationType(4);
    paths.setWhere("CopyId = %d", copyId);
    // Any row of the copy counts; a read error also gives false.
    return getOneRow(&paths, false, -1, 0) == 0;
}

}  // namespace rules
