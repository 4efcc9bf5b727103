// Libraries as the media-management database answers for them.
#pragma once

#include "managers/MMBaseDB.h"

class DBtran;

class MMLibraryDB : public MMBaseDB {
  public:
    explicit MMLibraryDB(MMDebug& log);
    ~MMLibraryDB() override = default;

    // 0 when the library is Lumora cloud storage (its vendor is "Lumora"), 1 when it is another library,
    // else the database's code (getErrorCode and getErrorText say more).
    int isLumoraStorage(int libraryId, DBtran* tran);
};
