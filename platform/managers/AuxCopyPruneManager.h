// Job pruning and job marks on copies.
#pragma once

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class AuxCopyPruneManager : public ArchBaseError {
  public:
    AuxCopyPruneManager() { strcpy_s(m_className, sizeof m_className, "AuxCopyPruneManager"); }
    ~AuxCopyPruneManager() override = default;

  private:
    EvEvent m_log;
};
