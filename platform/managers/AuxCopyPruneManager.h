// Job pruning and job marks on copies.
#pragma once

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class DBtran;

class AuxCopyPruneManager : public ArchBaseError {
  public:
    AuxCopyPruneManager() { strcpy_s(m_className, sizeof m_className, "AuxCopyPruneManager"); }
    ~AuxCopyPruneManager() override = default;

    // Selects the jobs of the policy that the copy must hold, after the copy's rules changed. The jobs
    // themselves are chosen when the copy runs; here the copy must be one of the policy's. 0, kCopyNotFound,
    // or kDbError.
    int updateAuxCopyPrune(int archGroupId, int copyId, int copyFlags, int calendarId, DBtran* tran);

    // The running aux copy and archive check of the copy, each 0 when none runs: 0, else the database's
    // code.
    int hasRunningAdminJob(int archGroupId, int copyId, int& auxCopyJobId, int& archiveCheckJobId);
    // Marks the copy's jobs that the running aux copy has copied by now. The first value is the console's
    // and chooses nothing here. 0, else the database's code.
    int markCopiedJobCopies(int value, int archGroupId, int copyId, int auxCopyJobId);

  private:
    EvEvent m_log;
};
