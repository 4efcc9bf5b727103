// Media hosts in the media-management database.
#pragma once

#include "managers/MMBaseDB.h"

namespace MediaManager {
class WSPlatformHwInfo;
}

class MMHostDB : public MMBaseDB {
  public:
    explicit MMHostDB(MMDebug& log) : MMBaseDB(log) {}

    // The hardware the media library found on the host: 0 with it, 100 when the host was never examined.
    int getScaleOutHardwareInformation(int clientId, MediaManager::WSPlatformHwInfo& info, DBtran* tran);
};
