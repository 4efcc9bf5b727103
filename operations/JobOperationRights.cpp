/*
 * Reads a copy's stored policy and names, and asks the shared permission test whether a user may
 * run job operations on that copy. The copy is read first, so the right is tested against the
 * policy the database holds for it.
 */
#include "operations/JobOperationRights.h"

#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgr.h"
#include "core/PermissionTest.h"

namespace {
constexpr int kJobOperationRight = 4;
constexpr int kCopyEntity = 18;
}  // namespace

bool readJobOperationCopy(EvArchMgr& mgr, int copyId, JobOperationCopy& copy) {
    ArchGroupCopy row(nullptr);
    row.setIsolationType(4);
    row.setWhere("id = %d", copyId);
    // Ids below 1 are refused without a row being read, and any nonzero result from getOneRow
    // counts as no such copy.
    if (copyId < 1 || getOneRow(&row, false, -1, 0) != 0) return false;
    char policyName[577] = "", copyName[257] = "";
    // The names are read separately, and a negative result fails the whole read even when the row
    // exists.
    if (mgr.getArchGroupCopyName(copyId, policyName, copyName) < 0) return false;
    copy.copyId = copyId;
    // The policy comes from the stored row, never from the request.
    copy.policyId = row.getDataPtr()->archGroupId;
    copy.copyName = copyName;
    copy.policyName = policyName;
    return true;
}

bool mayOperateOnJobsOfCopy(EvArchMgr& mgr, long long localeId, unsigned int userId, long long zoneraId,
                            const JobOperationCopy& copy, std::string& reason) {
    // Right 4 on entity 18, with the copy's id and its stored policy.
    const ChangePermission asked{userId, kJobOperationRight, kCopyEntity, copy.copyId, zoneraId, copy.policyId};
    return testChangePermission(mgr, localeId, asked, reason);
}
