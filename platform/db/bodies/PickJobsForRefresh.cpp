// Stand-in of the procedure that picks the jobs of a deduplication copy for refresh, or withdraws the
// pick. The jobs and the choice come in the request text.
#include "db/bodies/BodySupport.h"
#include "db/bodies/JobsOnCopies.h"
#include "messages/MediaManager/PickJobReq.h"

namespace archdb {
namespace {

using namespace body;

// Reasons the jobs were not picked, in the answer's first column.
enum PickRefusal : int {
    kNotDeduplicated = 1,
    kNoneOnDisk = 3,
    kTapeDataPath = 4,
    kBadJobs = 5,
    kOnActiveStore = 6,
};

// The deduplication bit is tested in archGroupCopy.dedupeFlags, so 0x40001 passes and 0x1 is
// refused; a data path through any library whose type is not kDiskLibraryType counts toward the
// tape-path refusal.
constexpr int kDeduplicationFlag = 0x40000;
constexpr int kDiskLibraryType = 3;

// A refusal is an answer row (reason, copy id, null) and returns 0, unlike refuse(), which handles
// an unreadable request or a copy missing from the policy.
int refusalRow(BodyCall& call, int reason, int64_t copyId) {
    call.rows.push_back({DbValue::integer(reason), DbValue::integer(copyId), DbValue::null()});
    return 0;
}

int pickJobs(BodyCall& call) {
    if (int rc = expectInputs(call, "ArchPickJobOnCopyForRefresh", 3)) return rc;
    MediaManager::PickJobReq request;
    std::string why;
    if (request.unserialize(textInput(call, 0), &why) != 0)
        return refuse(call, "The pick request cannot be read: " + why);
    const int64_t policyId = intInput(call, 1), copyId = intInput(call, 2);
    const bool pick = request.pick.get() != 0;
    std::vector<DbRow> copy;
    if (int rc =
            run(call, "SELECT dedupeFlags, SIDBStoreId FROM archGroupCopy WHERE id = ? AND archGroupId = ?",
                {DbValue::integer(copyId), DbValue::integer(policyId)}, &copy))
        return rc;
    // The copy must belong to the given policy; a copy id of another policy is treated as missing.
    if (copy.empty())
        return refuse(call, "Storage policy [" + std::to_string(policyId) + "] has no copy [" +
                                std::to_string(copyId) + "].");
    if ((copy[0][0].asInt() & kDeduplicationFlag) == 0) return refusalRow(call, kNotDeduplicated, copyId);
    int64_t tapePaths = 0;
    if (int rc = scalar(
            call,
            "SELECT COUNT(*) FROM MMDataPath DP JOIN MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId JOIN "
            "MMMasterPool M ON M.MasterPoolId = D.MasterPoolId JOIN MMLibrary L ON L.LibraryId = M.LibraryId "
            "WHERE DP.CopyId = ? AND L.LibraryTypeId <> ?",
            {DbValue::integer(copyId), DbValue::integer(kDiskLibraryType)}, tapePaths))
        return rc;
    // Any one non-disk data path refuses the whole request, whether picking or withdrawing.
    if (tapePaths > 0) return refusalRow(call, kTapeDataPath, copyId);

    std::vector<int64_t> jobs;
    bool bad = false, onActiveStore = false;
    const int64_t activeStore = copy[0][1].asInt();
    // Jobs with no stats row on this copy are skipped silently, so only jobs found here are
    // updated and answered.
    for (const MediaManager::JobEntity& job : request.jobs.get()) {
        std::vector<DbRow> found;
        if (int rc = run(
                call, "SELECT status, SIDBStoreId FROM JMJobDatastats WHERE jobId = ? AND archGrpCopyId = ?",
                {DbValue::integer(job.jobId.get()), DbValue::integer(copyId)}, &found))
            return rc;
        if (found.empty()) continue;
        const int64_t status = found[0][0].asInt();
        // Both flags accumulate over every found job, so one job out of the valid status range or
        // on the active store decides; an active store id of 0 never matches.
        bad = bad || status < kFirstValidJobStatus || status > kLastValidJobStatus;
        onActiveStore = onActiveStore || (activeStore > 0 && found[0][1].asInt() == activeStore);
        jobs.push_back(job.jobId.get());
    }
    // Checks run in this order, and a withdrawal (pick false) passes even when jobs sit on the
    // active store.
    if (jobs.empty()) return refusalRow(call, kNoneOnDisk, copyId);
    if (bad) return refusalRow(call, kBadJobs, copyId);
    // Data on the store that is being written to needs no refresh.
    if (pick && onActiveStore) return refusalRow(call, kOnActiveStore, copyId);

    // All flag updates share one unit: a failed update returns before commit, so no job changes
    // unless all do.
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    for (int64_t jobId : jobs)
        if (int rc = run(
                call, "UPDATE JMJobDatastats SET pickedForRefresh = ? WHERE jobId = ? AND archGrpCopyId = ?",
                {DbValue::integer(pick ? 1 : 0), DbValue::integer(jobId), DbValue::integer(copyId)}))
            return rc;
    if (int rc = unit.commit()) return rc;
    // The answer lists the updated job ids through joinIds, in request order.
    call.rows.push_back({DbValue::integer(0), DbValue::integer(copyId), DbValue::text(joinIds(jobs))});
    return 0;
}

const BodyRegistrar registrar("ArchPickJobOnCopyForRefresh", pickJobs);

}  // namespace
}  // namespace archdb
