// Data paths of copies in the media-management database.
#pragma once

#include "Db/Tbl/MMDataPath.h"
#include "managers/MMBaseDB.h"

class MMDataPathDB : public MMBaseDB {
  public:
    explicit MMDataPathDB(MMDebug& log) : MMBaseDB(log) {}

    int getInfoByDataPathId(int dataPathId, MMDataPath_t& row, DBtran* tran);
    // The copy's preferred (default) data path.
    int getDefaultCandidate(int copyId, MMDataPath_t& row, DBtran* tran);
    // The library of the default data path of the policy's default copy.
    int getDefaultLibraryForSP(int archGroupId, int& libraryId, DBtran* tran);
};
