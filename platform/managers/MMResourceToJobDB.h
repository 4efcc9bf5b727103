// Media resources (drives, mount paths) that jobs of a storage policy keep reserved between their runs.
#pragma once

#include "managers/MMBaseDB.h"

class MMResourceToJobDB : public MMBaseDB {
  public:
    explicit MMResourceToJobDB(MMDebug& log) : MMBaseDB(log) {}

    // Releases the resources cached for the jobs of the policy (of the job when `jobId` is not 0). 0, else
    // the database's code.
    int releaseAllCachedResources(int jobId, int archGroupId, DBtran* tran);
};
