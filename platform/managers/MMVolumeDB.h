// Volumes of the media-management database.
#pragma once

#include "managers/MMBaseDB.h"

class MMVolumeDB : public MMBaseDB {
  public:
    explicit MMVolumeDB(MMDebug& log) : MMBaseDB(log) {}

    // Whether a volume belongs to one of the copy's active deduplication stores: 0 with the answer, else
    // the database's code.
    int getHasVolumeForActiveStoresOfCopy(int copyId, bool& hasVolume, DBtran* tran);
};
