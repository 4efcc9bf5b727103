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

    // Sets the archive-check state of the job on the copy (3 to be checked, 0 none); `changed` tells whether
    // it differed. 98 when the copy has no row of the job, 2 on a database error.
    int SetArchiveCheckStatusByJob(long long jobId, long long zoneraId, long long copyId, int state,
                                   bool& changed);

  private:
    EvEvent m_log;
};
