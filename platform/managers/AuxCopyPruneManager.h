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

  private:
    EvEvent m_log;
};
