// Assorted media-management lookups: a media agent's version, a copy's row, the distributed-storage mark
// of a mount path.
#pragma once

#include "Db/Tbl/archGroupCopy.h"
#include "managers/MMBaseDB.h"

class MMMiscDB : public MMBaseDB {
  public:
    explicit MMMiscDB(MMDebug& log) : MMBaseDB(log) {}

    // The first two numbers of the version the media agent reported ("16.20" gives 16 and 20): 0, 100
    // when it reported none, else a failure.
    int getMAVersionInfo(int clientId, int& major, int& minor);
    // Marks the mount path as one on distributed storage (value non-zero) or clears the mark.
    int setDistributedStorageForMountPath(int mountPathId, int value);
    int getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran);
};
