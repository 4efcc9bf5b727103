// Archive (data verification) checks of jobs on copies.
#pragma once

#include <cstdio>

#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class ArchiveCheckManager : public ArchBaseError {
  public:
    ArchiveCheckManager() { std::snprintf(m_className, sizeof m_className, "%s", "ArchiveCheckManager"); }
    ~ArchiveCheckManager() override = default;

    // Writes the results the running archive check has reached into the copy's job data. The last value
    // chooses nothing here. 0, else the database's code.
    int UpdateArchiveCheckStatus(int archGroupId, int copyId, int archiveCheckJobId, int value);

  private:
    EvEvent m_log;
};
