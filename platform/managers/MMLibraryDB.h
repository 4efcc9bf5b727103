// Libraries of the media-management database.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/MMLibrary.h"
#include "managers/MMBaseDB.h"

class MMLibraryDB : public MMBaseDB {
  public:
    explicit MMLibraryDB(MMDebug& log) : MMBaseDB(log) {}

    // Each read: 0 with the row, 100 when there is none, else the database's code.
    int getInfo(int libraryId, MMLibrary_t& row, DBtran* tran);
    int getInfoByAliasName(const std::string& aliasName, MMLibrary_t& row, DBtran* tran);
    int getInfoByMasterPoolId(int masterPoolId, MMLibrary_t& row, DBtran* tran);
    int getInfoByDrvPoolId(int drivePoolId, MMLibrary_t& row, DBtran* tran);
    // 0 when the library belongs to the Lumora cloud storage service, 1 when it does not, 100 when there is
    // no such library, else the database's code.
    int isLumoraStorage(int libraryId, DBtran* tran);
    // The disk and cloud libraries that the copy's data paths reach, once each, in data path order.
    int getMagLibListByCopyId(int copyId, std::vector<MMLibrary_t>& libraries, DBtran* tran);
};
