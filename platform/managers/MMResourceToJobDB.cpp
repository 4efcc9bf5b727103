/*
 * Releases the media resources that jobs keep cached, stored in a platform table that is declared
 * with a create-if-missing statement.
 */
#include "managers/MMResourceToJobDB.h"

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"

namespace {
// IF NOT EXISTS lets the statement run against a database that already has the table.
const archdb::PlatformTable cachedResources(
    "CREATE TABLE IF NOT EXISTS MMResourceToJob (ResourceId INTEGER NOT NULL, JobId INTEGER NOT NULL, "
    "ArchGroupId INTEGER NOT NULL)");
}  // namespace

int MMResourceToJobDB::releaseAllCachedResources(int jobId, int archGroupId, DBtran*) {
    clearError();
    if (int code; forced("MMResourceToJobDB::releaseAllCachedResources", code)) return code;
    std::string error;
    // With ?2 = 0 OR JobId = ?2, jobId 0 matches every job. So jobId 0 with policy 5 deletes all
    // of policy 5's rows, while jobId 42 deletes only job 42's rows of that policy.
    const int rc =
        hostdb::execute("DELETE FROM MMResourceToJob WHERE ArchGroupId = ?1 AND (?2 = 0 OR JobId = ?2)",
                        {archdb::DbValue::integer(archGroupId), archdb::DbValue::integer(jobId)}, error);
    if (rc != 0) setError(rc, rc, error);
    return rc;
}
