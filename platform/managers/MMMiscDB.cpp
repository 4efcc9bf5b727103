/*
 * Answers assorted media-management questions one operation at a time, and each operation first
 * checks for a forced result under its own name and returns it before touching the database.
 * Lookups by id go through the base class's readOne on table bindings. The reconstruction checks
 * run parameterized SQL on the host connection through reconstructionJobs, which binds the job
 * type as ?1, the running state as ?2 and the caller's id as ?3, so the scope text the caller
 * passes refers to its id as ?3. These hostdb-based checks clear the error on success and record
 * the query's code and text through setError on failure.
 */
#include "managers/MMMiscDB.h"

#include <cstdio>

#include "Db/Tbl/MMMountPath.h"
#include "host/clients/ClientProperties.h"
#include "host/settings/HostTableAccess.h"
#include "managers/AdminJobProgress.h"
#include "managers/ManagerResults.h"
#include "managers/MediaKinds.h"

int MMMiscDB::getMAVersionInfo(int clientId, int& major, int& minor) {
    if (int code; forced("MMMiscDB::getMAVersionInfo", code)) return code;
    std::string version;
    if (ClientProperties(clientId, nullptr).getVersionInfo(version) != 0) {
        setError(100, 100, "Media agent [" + std::to_string(clientId) + "] reported no version");
        return 100;
    }
    int first = 0, second = 0;
    // Both numbers must parse. "16.20.3" yields 16 and 20 and ignores the rest, while "16" alone
    // matches once and returns -1.
    if (std::sscanf(version.c_str(), "%d.%d", &first, &second) != 2) {
        setError(-1, 0,
                 "Media agent [" + std::to_string(clientId) + "] reported the version [" + version + "]");
        return -1;
    }
    // The outputs are written only after both numbers parsed, so every failure leaves the caller's
    // major and minor unchanged.
    major = first;
    minor = second;
    clearError();
    return 0;
}

int MMMiscDB::setDistributedStorageForMountPath(int mountPathId, int value) {
    if (int code; forced("MMMiscDB::setDistributedStorageForMountPath", code)) return code;
    MMMountPath paths(nullptr);
    paths.setWhere("MountPathId = %d", mountPathId);
    MMMountPath_t row;
    // The row is read first so the other attribute bits survive the update; a missing mount path
    // returns readOne's code and nothing is written.
    if (int rc = readOne(paths, row, "No mount path [" + std::to_string(mountPathId) + "]")) return rc;
    // Any non-zero value sets the distributed-storage bit and zero clears it, and every other bit
    // of Attribute keeps its value.
    const int attribute = value ? row.Attribute | mmkinds::kDistributedStorageAttribute
                                : row.Attribute & ~mmkinds::kDistributedStorageAttribute;
    MMMountPath update(nullptr);
    update.setWhere("MountPathId = %d", mountPathId);
    return dbOutcome(update.rowUpdate("Attribute = %d", attribute), update, "");
}

int MMMiscDB::getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran) {
    if (int code; forced("MMMiscDB::getSPCopyInfo", code)) return code;
    ArchGroupCopy copies(tran);
    copies.setWhere("id = %d", copyId);
    return readOne(copies, row, "No copy [" + std::to_string(copyId) + "]");
}

int MMMiscDB::getCopyInfoForStore(int storeId, ArchGroupCopy_t& row, DBtran* tran) {
    if (int code; forced("MMMiscDB::getCopyInfoForStore", code)) return code;
    ArchGroupCopy copies(tran);
    // A copy can name the store in its own SIDBStoreId column or through an archCopySIDBStore
    // link, and both count. With the id ordering and top 1, if copies 7 and 3 both use the store,
    // copy 3 is returned.
    copies.setWhere("SIDBStoreId = %d OR id IN (SELECT copyId FROM archCopySIDBStore WHERE SIDBStoreId = %d)",
                    storeId, storeId);
    copies.setOrderBy("id");
    copies.setTop(1);
    return readOne(copies, row, "No copy deduplicates into store [" + std::to_string(storeId) + "]");
}

namespace {

constexpr int kStoreReconstructing = 2;  // IdxSIDBStore.Status

// The running reconstruction jobs of the copy, or of the copies of the store, in job order.
int reconstructionJobs(const char* scope, int id, std::vector<archdb::DbRow>& rows, std::string& error) {
    // The scope is appended after AND, so it must be a complete condition that names the id as ?3,
    // the third bound value.
    return hostdb::query(
        std::string("SELECT jobId FROM JMRunningJobs WHERE opType = ?1 AND status = ?2 AND ") + scope +
            " ORDER BY jobId",
        {archdb::DbValue::integer(managers::kDDBReconstructionJob),
         archdb::DbValue::integer(amresult::kJobRunning), archdb::DbValue::integer(id)},
        rows, error);
}

}  // namespace

int MMMiscDB::isReconstructionRunningForStore(int storeId, bool& running) {
    if (int code; forced("MMMiscDB::isReconstructionRunningForStore", code)) return code;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // The store's own status is checked first, and a row here already answers true without
    // querying jobs.
    int rc = hostdb::query(
        "SELECT 1 FROM IdxSIDBStore WHERE SIDBStoreId = ?1 AND Status = ?2",
        {archdb::DbValue::integer(storeId), archdb::DbValue::integer(kStoreReconstructing)}, rows, error);
    // The job query runs only when the status query succeeded and found nothing, and it reuses
    // rows, so a non-empty rows means either case. The UNION covers copies that name the store
    // directly or through the link table.
    if (rc == 0 && rows.empty())
        rc = reconstructionJobs(
            "copyId IN (SELECT id FROM archGroupCopy WHERE SIDBStoreId = ?3 UNION SELECT copyId FROM "
            "archCopySIDBStore WHERE SIDBStoreId = ?3)",
            storeId, rows, error);
    // This catches a failure of either query, with that query's text.
    if (rc != 0) {
        setError(rc, rc, error);
        return rc;
    }
    // running is written only on success and keeps the caller's value otherwise.
    running = !rows.empty();
    clearError();
    return 0;
}

int MMMiscDB::isReconstructionRunningForCopy(int copyId, bool& running) {
    if (int code; forced("MMMiscDB::isReconstructionRunningForCopy", code)) return code;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (int rc = reconstructionJobs("copyId = ?3", copyId, rows, error)) {
        setError(rc, rc, error);
        return rc;
    }
    running = !rows.empty();
    clearError();
    return 0;
}

std::pair<int, std::vector<JMJobInfo_t>> MMMiscDB::getRunningDDBReconJobListForACopy(int copyId) {
    std::vector<JMJobInfo_t> jobs;
    // A forced result comes back with an empty job list.
    if (int code; forced("MMMiscDB::getRunningDDBReconJobListForACopy", code)) return {code, jobs};
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (int rc = reconstructionJobs("copyId = ?3", copyId, rows, error)) {
        setError(rc, rc, error);
        return {rc, jobs};
    }
    // Each row becomes a job with only its id and the running state set, and the other fields keep
    // their defaults.
    for (const archdb::DbRow& row : rows) {
        JMJobInfo_t job;
        job.jobId = static_cast<int>(row[0].asInt());
        job.status = amresult::kJobRunning;
        jobs.push_back(job);
    }
    clearError();
    return {0, jobs};
}
