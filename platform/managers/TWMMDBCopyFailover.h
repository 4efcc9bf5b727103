// The failover list of a copy: its data paths (MMDataPath rows), each a drive pool, media agent and spare
// media group with its flags (0x1 preferred, 0x2 active, 0x4 enabled, 0x8 SILO).
#pragma once

#include <vector>

#include "Db/Tbl/MMDataPath.h"
#include "managers/MMBaseDB.h"

class TWMMDBCopyFailover : public MMS2BaseError {
  public:
    // Adds the data path to the copy's list; dataPathId gets its id. A path the copy has already (same drive
    // pool, media agent and spare group) is kept as it is. A preferred path becomes the copy's only one.
    // 0, 100 when there is no such copy, else the database's code.
    int addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                       bool hwCompression, int& dataPathId, int hwEncryption, DBtran* tran);
    int addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                       bool hwCompression, DBtran* tran);
    // The id of the copy's data path on the drive pool and spare group; 0 when it has none, -1 when the
    // database refused.
    int getDataPathId(int copyId, int drivePoolId, int spareGroupId, DBtran* tran);
    int updateCFSpareGroupIdByDPId(int dataPathId, int spareGroupId, DBtran* tran);
    // The copy's data paths in id order.
    int getCopyFailoverList(int copyId, std::vector<MMDataPath_t>& paths, int& count);
    static void deleteList(std::vector<MMDataPath_t>& paths) { paths.clear(); }
};
