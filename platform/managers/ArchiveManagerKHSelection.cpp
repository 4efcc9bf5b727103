// The job selection of selective copies.
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"

// Only a copy with a selective rule of nonzero type qualifies; its job rows still waiting at
// status 0 are deleted, while rows the copy has already taken stay.
int ArchiveManagerKH::resetSelectedJobsByCopy(int copyId) {
    using archdb::DbValue;
    if (int forced; managers::forcedManagerResult("resetSelectedJobsByCopy", forced)) return forced;
    std::vector<archdb::DbRow> rule;
    std::string error;
    if (int rc = hostdb::query("SELECT type FROM archSelectiveCopy WHERE copyId = ?1 AND type <> 0",
                               {DbValue::integer(copyId)}, rule, error))
        return dbFail("Reading the selective rule failed", rc, error.c_str());
    // Without such a rule nothing is deleted and kNoRow is returned.
    if (rule.empty())
        return fail(amresult::kNoRow, "Copy [" + std::to_string(copyId) + "] has no selective rule");
    // Selected jobs wait with status 0 until the copy takes them.
    if (int rc = hostdb::execute("DELETE FROM JMJobDatastats WHERE archGrpCopyId = ?1 AND status = 0",
                                 {DbValue::integer(copyId)}, error))
        return dbFail("Dropping the selected jobs failed", rc, error.c_str());
    return amresult::kOk;
}
