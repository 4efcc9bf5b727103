// Spare media groups (scratch pools) of the media-management database.
#pragma once

#include "Db/Tbl/MMSpareGroup.h"
#include "managers/MMBaseDB.h"

class MMSpareGroupDB : public MMBaseDB {
  public:
    explicit MMSpareGroupDB(MMDebug& log) : MMBaseDB(log) {}

    int getInfo(int spareGroupId, MMSpareGroup_t& row, DBtran* tran);
};
