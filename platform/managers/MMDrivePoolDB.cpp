/*
 * Reads drive pools singly, by NDMP host, or as lists of pools whose master pool belongs to a disk
 * library. Every list is ordered by pool id. The two disk-pool readers share magPools, which takes
 * the caller's name so that each public method's forced result is looked up under that name.
 */
#include "managers/MMDrivePoolDB.h"

#include "managers/MediaKinds.h"

int MMDrivePoolDB::getInfo(int drivePoolId, MMDrivePool_t& row, DBtran* tran) {
    if (int code; forced("MMDrivePoolDB::getInfo", code)) return code;
    MMDrivePool pools(tran);
    pools.setWhere("DrivePoolId = %d", drivePoolId);
    return readOne(pools, row, "No drive pool [" + std::to_string(drivePoolId) + "]");
}

int MMDrivePoolDB::getListByNDMPHostId(int ndmpHostId, std::vector<MMDrivePool_t>& pools, DBtran* tran) {
    if (int code; forced("MMDrivePoolDB::getListByNDMPHostId", code)) return code;
    MMDrivePool list(tran);
    list.setWhere("NDMPHostId = %d", ndmpHostId);
    list.setOrderBy("DrivePoolId");
    return readList(list, pools, "NDMP host [" + std::to_string(ndmpHostId) + "] has no drive pool");
}

int MMDrivePoolDB::magPools(const char* operation, int clientId, std::vector<MMDrivePool_t>& pools,
                            DBtran* tran) {
    if (int code; forced(operation, code)) return code;
    MMDrivePool list(tran);
    // Our own fragment: the disk libraries reached through each pool's master pool.
    if (clientId > 0)
        list.setWhere(
            "ClientId = %d AND MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE LibraryId IN "
            "(SELECT LibraryId FROM MMLibrary WHERE LibraryTypeId = %d))",
            clientId, mmkinds::kDiskLibraryType);
    else
        list.setWhere(
            "MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE LibraryId IN "
            "(SELECT LibraryId FROM MMLibrary WHERE LibraryTypeId = %d))",
            mmkinds::kDiskLibraryType);
    list.setOrderBy("DrivePoolId");
    // readList empties the list before reading, so on 100 the caller gets an empty list.
    return readList(list, pools, "No disk drive pool");
}

int MMDrivePoolDB::getMagDrivePoolListByHostId(int clientId, std::vector<MMDrivePool_t>& pools,
                                               DBtran* tran) {
    return magPools("MMDrivePoolDB::getMagDrivePoolListByHostId", clientId, pools, tran);
}

int MMDrivePoolDB::getAllMagDrivePoolList(std::vector<MMDrivePool_t>& pools, DBtran* tran) {
    return magPools("MMDrivePoolDB::getAllMagDrivePoolList", 0, pools, tran);
}
