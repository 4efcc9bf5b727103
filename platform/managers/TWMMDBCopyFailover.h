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
    // 0, 100 when there is no such copy, -1 for a drive pool or spare group that does not exist, else the
    // database's code.
    int addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                       bool hwCompression, int& dataPathId, int hwEncryption, DBtran* tran);
    int addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                       bool hwCompression, DBtran* tran);
    // The id of the copy's data path on the drive pool and spare group; 0 when it has none, -1 when the
    // database refused.
    int getDataPathId(int copyId, int drivePoolId, int spareGroupId, DBtran* tran);
    // Moves the data path to the spare group: 0, 100 when there is no such data path, -1 for a spare group
    // that does not exist, else the database's code.
    int updateCFSpareGroupIdByDPId(int dataPathId, int spareGroupId, DBtran* tran);
    // Removes the copy's data path on the drive pool through the media agent and spare group: 0 (also when
    // there was none), -1 when the database refused.
    int removeCFCandidate(int copyId, int drivePoolId, int clientId, int spareGroupId, DBtran* tran);
    // Whether the policy's copies may write through the media agent: only a client that exists can carry a
    // data path. 0 with the answer, -1 when it cannot be told; the count and the messages are not used.
    int areDPCandidatesAcceptable(int archGroupId, int clientId, int reserved, bool& acceptable, int& count,
                                  void* messages, DBtran* tran);
    // Changes of one data path: 0, 100 when there is no such data path, -1 when the database refused.
    int setUseHardwareEncryption(int dataPathId, int hwEncryption, DBtran* tran);
    int setDPEnabled(int dataPathId, bool enabled, DBtran* tran);
    int setChunkSizeMB(int dataPathId, int chunkSizeMB, DBtran* tran);
    int setFlushBlockSizeKB(int dataPathId, int blockSizeKB, DBtran* tran);
    int setHardwareCompression(int dataPathId, bool hwCompression, DBtran* tran);
    // Makes the data path the copy's only preferred (default) one.
    int changePreferredCFCandidate(int dataPathId, DBtran* tran);
    // The same for the copy's data path on the drive pool through the media agent and spare group: 100 when
    // the copy has no such data path, -1 when the database refused.
    int changePreferredCFCandidate(int copyId, int drivePoolId, int clientId, int spareGroupId, DBtran* tran);
    // Makes the copy's data path on the drive pool through the media agent and spare group its only active
    // candidate.
    int setActiveCandidate(int copyId, int drivePoolId, int clientId, int spareGroupId, DBtran* tran);
    // The copy's data paths in id order.
    int getCopyFailoverList(int copyId, std::vector<MMDataPath_t>& paths, int& count);
    static void deleteList(std::vector<MMDataPath_t>& paths) { paths.clear(); }

  private:
    // A data path refers to a drive pool and spare group that exist (spare group 0: none): 0 when they do,
    // -1 with the error kept when one does not, else the database's code.
    int referencesExist(int drivePoolId, int spareGroupId, DBtran* tran);
    // The data path's row: 0, 100 when there is none, -1 on a database error.
    int readDataPath(int dataPathId, MMDataPath_t& row, DBtran* tran);
    // The id of the copy's data path on the drive pool through the media agent and spare group: 0 with it,
    // 100 when there is none, -1 on a database error.
    int findDataPath(int copyId, int drivePoolId, int clientId, int spareGroupId, int& dataPathId,
                     DBtran* tran);
    // The outcome of a write: 0, or -1 with the error kept.
    int written(int rc, const DBtable& table);
    // Gives the flag bit to the copy's data path alone.
    int moveFlag(int copyId, int dataPathId, int flag, DBtran* tran);
};
