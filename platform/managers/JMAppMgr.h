// The job manager's view of applications: the subclients of a policy and job-time conversion.
#pragma once

#include <list>

#include "Db/DBsupport.h"
#include "host/log/EvEvent.h"

class DBtran;

class JMAppMgr {
  public:
    JMAppMgr() = default;
    ~JMAppMgr() = default;

    // The ids of the subclients whose data goes to the policy, in id order: 0, else the database's code.
    int getSubClientListForArchGroup(int archGroupId, std::list<int>& subclientIds);
    // Queues a synthetic full backup of each subclient (a waiting job of the job manager, on the
    // subclient's data policy). True when every one was queued.
    bool submitSyntheticFullForSCList(const std::list<int>& subclientIds, DBtran* tran);
    // The client whose subclient the job backed up: 0 with `clientId` set (0 for a job of no known
    // subclient), else the database's code.
    int getClientOfJob(long long jobId, long long& clientId);
    // A database date and time, read as UTC, in seconds since 1970; 0 for an empty value.
    static unsigned long DbDatetimeToUlongUTCTime(const DB_DATETIME& time);

  private:
    EvEvent m_log;
};
