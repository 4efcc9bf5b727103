// Drive pools of the media-management database. Lists are empty and the result 100 when there is none.
#pragma once

#include <vector>

#include "Db/Tbl/MMDrivePool.h"
#include "managers/MMBaseDB.h"

class MMDrivePoolDB : public MMBaseDB {
  public:
    explicit MMDrivePoolDB(MMDebug& log) : MMBaseDB(log) {}

    int getInfo(int drivePoolId, MMDrivePool_t& row, DBtran* tran);
    int getListByNDMPHostId(int ndmpHostId, std::vector<MMDrivePool_t>& pools, DBtran* tran);
    // The drive pools of disk libraries: those of one media agent, or of all of them.
    int getMagDrivePoolListByHostId(int clientId, std::vector<MMDrivePool_t>& pools, DBtran* tran);
    int getAllMagDrivePoolList(std::vector<MMDrivePool_t>& pools, DBtran* tran);
    static void DeleteList(std::vector<MMDrivePool_t>& pools) { pools.clear(); }

  private:
    int magPools(const char* operation, int clientId, std::vector<MMDrivePool_t>& pools, DBtran* tran);
};
