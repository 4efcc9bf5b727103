// Mount paths of disk libraries in the media-management database.
#pragma once

#include <vector>

#include "Db/Tbl/MMMountPath.h"
#include "managers/MMBaseDB.h"

class MMMountPathDB : public MMBaseDB {
  public:
    explicit MMMountPathDB(MMDebug& log) : MMBaseDB(log) {}

    // The library's mount paths in id order; 0 also when it has none (count 0).
    int getListForLibrary(int libraryId, std::vector<MMMountPath_t>& mountPaths, int& count, DBtran* tran);
};
