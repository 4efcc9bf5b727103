// The job manager's database questions about running backups: the job manager's table of running and
// queued jobs (JMRunningJobs), where a backup is a job of a subclient. A test may force an answer through
// managers::forceResult: a forced non-zero code makes a question fail, or a subclient's backups run.
#pragma once

#include <string>
#include <vector>

class ApplicationId;
class DBtran;

class TWManageDBForJM {
  public:
    // Whether a backup of the subclient is running. A subclient whose jobs cannot be read counts as
    // running, so that nothing is changed under a backup.
    bool areBackupsRunningForSubClient(const ApplicationId& subclient, bool option1, bool option2,
                                       DBtran* tran);
    // True when the question could be answered; `running` then tells whether backups of subclients
    // run on the policy.
    bool areBackupJobsRunningForArchGroup(unsigned long archGroupId, bool& running, DBtran* tran, bool option,
                                          int value, std::string* text);
    // True when the question could be answered; `running` then tells whether administrative jobs (jobs of
    // no subclient) run or wait on the copy, of the kinds `jobTypes` lists (any kind when it is empty).
    // With `wholePolicy` the jobs of the policy that name no copy count as well. `text`, when given,
    // receives the ids of the jobs found, separated by ", ".
    bool areAdminJobsRunningForArchGroupCopy(unsigned long archGroupId, unsigned long copyId, bool& running,
                                             DBtran* tran, bool wholePolicy, const std::vector<int>& jobTypes,
                                             std::string* text);
    // The storage policy of a completed backup job: 0 with its id, 100 when no completed backup has that id,
    // else the database's code.
    int getArchGrpIdForCompletedBkpJob(long long jobId, int& archGroupId, int zoneraId);
};
