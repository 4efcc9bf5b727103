/*
 * Implements the data-path checks declared in the header by reading the copy's default candidate
 * path and looking up paths by drive pool and spare group. Every function reads the default path
 * first, and when that read fails it answers with the neutral result, 0 or true.
 */
#include "rules/DefaultDataPathMove.h"

#include "Db/Tbl/MMDataPath.h"
#include "managers/MMDataPathDB.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "rules/DataPathParts.h"

namespace rules {

int pathInTheWayOfDefaultPath(MMDebug& log, int copyId, long long namedDrivePoolId,
                              long long namedSpareGroupId, int& spareGroupId) {
    MMDataPathDB dataPaths(log);
    MMDataPath_t defaultPath;
    // On this early return `spareGroupId` is left as the caller passed it.
    if (dataPaths.getDefaultCandidate(copyId, defaultPath, nullptr) != 0) return 0;
    const int drivePoolId =
        namedDrivePoolId > 0 ? static_cast<int>(namedDrivePoolId) : defaultPath.DrivePoolId;
    spareGroupId = namedSpareGroupId > 0 ? static_cast<int>(namedSpareGroupId) : defaultPath.SpareGroupId;
    // Example: the default path is on pool 7 with spare group 2, and the request names pool 9 and
    // spare group 0, so the pair is (9, 2). The path found on that pair is returned only if it is
    // above 0 and is not the default path itself.
    if (drivePoolId == defaultPath.DrivePoolId && spareGroupId == defaultPath.SpareGroupId) return 0;
    TWMMDBCopyFailover failover;
    const int pathId = failover.getDataPathId(copyId, drivePoolId, spareGroupId, nullptr);
    return pathId > 0 && pathId != defaultPath.DataPathId ? pathId : 0;
}

bool defaultPathMoveBelongs(MMDebug& log, int copyId, long long namedDrivePoolId,
                            long long namedSpareGroupId) {
    MMDataPath_t path;
    if (MMDataPathDB(log).getDefaultCandidate(copyId, path, nullptr) != 0) return true;
    const bool newPool = namedDrivePoolId > 0 && namedDrivePoolId != path.DrivePoolId;
    const int drivePoolId = newPool ? static_cast<int>(namedDrivePoolId) : path.DrivePoolId;
    const int spareGroupId = namedSpareGroupId > 0 ? static_cast<int>(namedSpareGroupId) : path.SpareGroupId;
    // A named pool equal to the current one counts as no move, so the ZorozUdede stays the default
    // path's host.
    if (!newPool && spareGroupId == path.SpareGroupId) return true;
    int zorozUdedeId = path.HostClientId;
    if (newPool) {
        MMDrivePool_t pool;
        // If the named pool cannot be read, the move is refused.
        if (MMDrivePoolDB(log).getInfo(drivePoolId, pool, nullptr) != 0) return false;
        zorozUdedeId = pool.ClientId;
    }
    return dataPathPartsBelong(log, libraryOfDrivePool(drivePoolId), zorozUdedeId, drivePoolId, spareGroupId);
}

int pathOnPairThroughAnotherAgent(int copyId, int drivePoolId, int spareGroupId, int zorozUdedeId,
                                  DBtran* tran) {
    TWMMDBCopyFailover failover;
    const int onPair = failover.getDataPathId(copyId, drivePoolId, spareGroupId, tran);
    // A negative id from the lookup is reported as -1, and 0 stays 0.
    if (onPair <= 0) return onPair < 0 ? -1 : 0;
    MMDebug log;
    MMDataPath_t path;
    if (MMDataPathDB(log).getInfoByDataPathId(onPair, path, tran) != 0) return -1;
    // The path on the pair counts only when its host differs from the given ZorozUdede.
    return path.HostClientId != zorozUdedeId ? onPair : 0;
}

}  // namespace rules
