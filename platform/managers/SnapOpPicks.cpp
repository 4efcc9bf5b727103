// Picks of jobs for a storage policy's snapshot-to-tape or deferred-catalog copy (archJobSnapOpPick).
#include "db/DBtable.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ManagerResults.h"
#include "managers/SnapOpPropManager.h"

namespace snapop {

using archdb::DbValue;

// Records, in one transaction, that each job is picked for copy kind kind of policy archGroupId by
// userId. When enabled is false it returns kSnapOpNotEnabled before touching the database; an
// empty jobs commits nothing and returns kOk.
int pickJobs(int kind, int archGroupId, const std::vector<ArchiveJobId_t>& jobs, bool enabled, int userId) {
    if (!enabled) return kSnapOpNotEnabled;
    DBtran unit;
    if (unit.startTran()) return amresult::kDbError;
    std::string error;
    for (const ArchiveJobId_t& job : jobs) {
        std::vector<archdb::DbRow> held;
        const std::vector<DbValue> key{DbValue::integer(archGroupId), DbValue::integer(job.jobId),
                                       DbValue::integer(job.zoneraId), DbValue::integer(kind),
                                       DbValue::integer(userId)};
        // A job counts only if JMJobDatastats has a row for it under this policy; zoneraId 0
        // matches any zonera. The clauses ?4 = ?4 and ?5 = ?5 are always true and only make the
        // query use every value of key.
        if (hostdb::query("SELECT COUNT(*) FROM JMJobDatastats WHERE archGrpId = ?1 AND jobId = ?2 AND (?3 = 0 OR "
                          "zoneraId = ?3) AND ?4 = ?4 AND ?5 = ?5",
                          key, held, error))
            return amresult::kDbError;
        if (held[0][0].asInt() == 0) return amresult::kInvalidArgument;  // the unit rolls back
        // Deleting before inserting keeps one pick per policy, job and kind: picking job 7 twice
        // leaves one row holding the later zoneraId and userId.
        if (hostdb::execute("DELETE FROM archJobSnapOpPick WHERE archGroupId = ?1 AND jobId = ?2 AND kind = ?4 AND "
                            "?3 = ?3 AND ?5 = ?5",
                            key, error) ||
            hostdb::execute("INSERT INTO archJobSnapOpPick (archGroupId, jobId, zoneraId, kind, userId) VALUES (?1, "
                            "?2, ?3, ?4, ?5)",
                            key, error))
            return amresult::kDbError;
    }
    return unit.commitTran() ? amresult::kDbError : amresult::kOk;
}

// Deletes each job's pick with no transaction, so a failure on the third job leaves the first two
// already removed.
int unpickJobs(int kind, int archGroupId, const std::vector<ArchiveJobId_t>& jobs) {
    std::string error;
    for (const ArchiveJobId_t& job : jobs)
        if (hostdb::execute("DELETE FROM archJobSnapOpPick WHERE archGroupId = ?1 AND jobId = ?2 AND kind = ?3",
                            {DbValue::integer(archGroupId), DbValue::integer(job.jobId), DbValue::integer(kind)},
                            error))
            return amresult::kDbError;
    return amresult::kOk;
}

}  // namespace snapop
