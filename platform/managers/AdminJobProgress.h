// The running aux copies and archive checks of a copy, and writing what they have done into the copy's
// job data (JMJobDatastats): the job managers' upkeep before a copy's jobs are listed.
#pragma once

namespace managers {

// Admin job kinds of the job manager's table (JMRunningJobs.opType).
enum AdminJobKind : int { kAuxCopyJob = 1, kArchiveCheckJob = 2, kDDBReconstructionJob = 3 };

// The id of the running job of that kind on the copy, 0 when none runs: 0, else the database's code.
int runningAdminJob(int archGroupId, int copyId, AdminJobKind kind, int& jobId);
// Writes the state the admin job gave each job it finished on the copy into the copy's job data and
// forgets that progress: 0, else the database's code (nothing changed).
int applyAdminJobProgress(int copyId, int adminJobId);

}  // namespace managers
