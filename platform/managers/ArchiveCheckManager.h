// Archive (data verification) checks of jobs on copies.
#pragma once

#include <cstdio>

#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class ArchiveCheckManager : public ArchBaseError {
  public:
    ArchiveCheckManager() { std::snprintf(m_className, sizeof m_className, "%s", "ArchiveCheckManager"); }
    ~ArchiveCheckManager() override = default;

  private:
    EvEvent m_log;
};
