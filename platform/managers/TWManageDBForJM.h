// The job manager's database questions about running backups: the job manager's table of running and
// queued jobs (JMRunningJobs), where a backup is a job of a subclient. A test may force an answer through
// managers::forceResult: a forced non-zero code makes a question fail, or a subclient's backups run.
#pragma once

#include <string>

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
    // The storage policy of a completed backup job: 0 with its id, 100 when no completed backup has that id,
    // else the database's code.
    int getArchGrpIdForCompletedBkpJob(long long jobId, int& archGroupId, int zoneraId);
};
