// NDMP hosts and the media agents that control them.
#pragma once

#include "managers/MMBaseDB.h"
#include "managers/PlatformRows.h"

class MMNDMPHostInfoDB : public MMBaseDB {
  public:
    explicit MMNDMPHostInfoDB(MMDebug& log) : MMBaseDB(log) {}

    int getInfo(int ndmpHostId, MMNDMPHostInfo_t& info, DBtran* tran);
    // The NDMP host that the media agent controls.
    int getInfoByClientId(int clientId, MMNDMPHostInfo_t& info, DBtran* tran);

  private:
    int read(const char* operation, const char* condition, int id, MMNDMPHostInfo_t& info, DBtran* tran);
};
