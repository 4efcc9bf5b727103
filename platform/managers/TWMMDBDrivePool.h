// The drive pools through which a media agent reaches a library.
#pragma once

#include <string>
#include <vector>

#include "managers/MMBaseDB.h"

struct MMDrivePoolInfo {
    int drivePoolId = 0;
    int masterPoolId = 0;
    int clientId = 0;
    int drivePoolType = 0;
    std::string drivePoolName;
};

class TWMMDBDrivePool : public MMS2BaseError {
  public:
    // The media agent's drive pools in the library, in id order: 0 (count 0 when there is none), else the
    // database's code.
    int getDrivePoolList(int clientId, int libraryId, std::vector<MMDrivePoolInfo>& pools, int& count);
    static void deleteList(std::vector<MMDrivePoolInfo>& pools) { pools.clear(); }
};
