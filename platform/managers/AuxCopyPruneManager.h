// Job pruning and job marks on copies.
#pragma once

#include <vector>

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"
#include "managers/JobRecords.h"

class DBtran;

// Return codes of the job operations on copies, besides 0 (done) and kDbError.
namespace jobop {
enum : int {
    kNoJobToAllow = 1,     // the policy holds no data of the job that the copy could take
    kPinned = 92,          // the job is pinned on the copy and is not deleted
    kAlreadyCopied = 25,   // the copy holds the job already: it can no longer be disallowed
    kJobNotOnCopy = 98,    // the copy has no row of the job
};
// The status of a job's row on a copy that the job was marked bad with; a good mark sets it back to 100.
inline constexpr int kBadJobStatus = 104;
}  // namespace jobop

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

    // ---- job operations on one copy; job ids are 64-bit throughout. The zonera 0 matches any. ----

    // Deletes the job's data from the copy: kJobNotOnCopy, kPinned, 0.
    int deleteJobCopy(long long jobId, int zoneraId, int copyId, bool primary, int agentType, DBtran* tran);
    // Marks the job bad (status kBadJobStatus) or good again (100) on the copy: kJobNotOnCopy, 0.
    int markJobBadOnCopy(long long jobId, int zoneraId, int copyId, DBtran* tran, int value);
    int markJobGoodOnCopy(long long jobId, int zoneraId, int copyId, DBtran* tran);
    // Lets the copy take the job (again, with `recopy`): the copy's row of the job is made, or enabled and,
    // for a recopy, set to be copied. kNoJobToAllow when the policy holds no data of the job.
    int allowJobForCopy(long long jobId, int zoneraId, int copyId, bool recopy, DBtran* tran);
    // Keeps the copy from taking the job: kJobNotOnCopy, kAlreadyCopied, 0.
    int disallowJobForCopy(long long jobId, int zoneraId, int copyId, DBtran* tran, bool option, int value);
    // Pins (pin true) or unpins the jobs on the copy through the pin procedure; the zonera list runs in
    // step with the job list. 0, or the procedure's answer (9 a job not on the copy, 195 an index backup,
    // 203 both), or the database's code.
    int pinOrUnpinJobsOnCopy(const std::vector<long long>& jobIds, const std::vector<int>& zoneraIds,
                             int copyId, bool pin, long long pinTime, int userId);
    // Marks bad, or deletes from the copy, the backup cycle of the job: the job and the later jobs of its
    // subclient up to the next full backup. `cycle` gets the jobs handled. kJobNotOnCopy when the job has
    // no row on the copy.
    int markBackupBadByJobCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId, int copyId,
                               bool primary, int agentType);
    int pruneBackupByJobCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId, int copyId,
                             bool primary, int agentType);

  private:
    // The cycle of the job on the copy, the job first; kJobNotOnCopy when it has no row there.
    int backupCycleOnCopy(GetFullCycleByJobRet_t& cycle, long long jobId, int zoneraId, int copyId);
    EvEvent m_log;
};
