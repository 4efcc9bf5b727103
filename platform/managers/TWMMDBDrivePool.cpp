/*
 * Lists a media agent's drive pools in one library by walking the MMDrivePool rows whose master
 * pool belongs to that library, copying each into an MMDrivePoolInfo in DrivePoolId order.
 */
#include "managers/TWMMDBDrivePool.h"

#include "Db/Tbl/MMDrivePool.h"
#include "managers/ForcedResults.h"

int TWMMDBDrivePool::getDrivePoolList(int clientId, int libraryId, std::vector<MMDrivePoolInfo>& pools,
                                      int& count) {
    pools.clear();
    count = 0;
    if (int code; forced("TWMMDBDrivePool::getDrivePoolList", code)) return code;
    MMDrivePool list(nullptr);
    list.setIsolationType(4);
    // Our own fragment: the library's master pools.
    list.setWhere(
        "ClientId = %d AND MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE LibraryId = %d)",
        clientId, libraryId);
    list.setOrderBy("DrivePoolId");
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&list, &fetched, -1, 0)) == 0) {
        const MMDrivePool_t& row = *list.getDataPtr();
        pools.push_back(
            {row.DrivePoolId, row.MasterPoolId, row.ClientId, row.DrivePoolType, row.DrivePoolName});
    }
    // getNextRow ends a complete walk with 100; any other code drops the partial list, so a caller
    // never sees half a result.
    if (rc != 100) {
        pools.clear();
        return dbOutcome(rc, list, "");
    }
    count = static_cast<int>(pools.size());
    clearError();
    return 0;
}
