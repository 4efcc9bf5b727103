// Assorted media-management lookups: a media agent's version, a copy's row, the distributed-storage mark
// of a mount path.
#pragma once

#include <utility>
#include <vector>

#include "Db/Tbl/archGroupCopy.h"
#include "managers/MMBaseDB.h"
#include "managers/PlatformRows.h"

class MMMiscDB : public MMBaseDB {
  public:
    explicit MMMiscDB(MMDebug& log) : MMBaseDB(log) {}

    // The first two numbers of the version the media agent reported ("16.20" gives 16 and 20): 0, 100
    // when it reported none, else a failure.
    int getMAVersionInfo(int clientId, int& major, int& minor);
    // Marks the mount path as one on distributed storage (value non-zero) or clears the mark.
    int setDistributedStorageForMountPath(int mountPathId, int value);
    int getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran);
    // The copy that deduplicates into the store (the lowest copy id when several do); 100 when none does.
    int getCopyInfoForStore(int storeId, ArchGroupCopy_t& row, DBtran* tran);
    // Whether a deduplication database reconstruction runs: for the store (the store is being rebuilt or
    // a reconstruction job runs on one of its copies), or on the copy.
    int isReconstructionRunningForStore(int storeId, bool& running);
    int isReconstructionRunningForCopy(int copyId, bool& running);
    // The running reconstruction jobs of the copy, in job order: (0 or the database's code, the jobs).
    std::pair<int, std::vector<JMJobInfo_t>> getRunningDDBReconJobListForACopy(int copyId);
};
