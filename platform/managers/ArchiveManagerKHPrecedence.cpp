// The order of a policy's copies (their precedence numbers) and the closing of a copy's active media.
#include <list>
#include <vector>

#include "Db/Tbl/archGroupCopy.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/MMVolume.h"

// Returns the forced result when forcedManagerResult reports one; otherwise it reads the policy
// row first, so a policy that cannot be read returns policyRow's code and leaves copies untouched.
int ArchiveManagerKH::getArchGroupAndCopyInfo(int archGroupId, int /*reserved*/, ArchGroup_t& policy,
                                              std::list<ArchGroupCopy_t>& copies, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getArchGroupAndCopyInfo", forced)) return forced;
    int rc = policyRow(archGroupId, policy, tran);
    if (rc) return rc;
    ArchGroupCopy rows(tran);
    rows.setIsolationType(4);
    rows.setWhere("archGroupId = %d", archGroupId);
    // Copies come out in precedence order, and by id where two share a number.
    rows.setOrderBy("copy, id");
    std::vector<ArchGroupCopy_t> read;
    if ((rc = managers::readRows(rows, read)))
        return dbFail("Reading the copies failed", rc, rows.getErrorStr(rc));
    // Replaces any previous content of copies only after every row has been read, so a failed read
    // leaves the caller's list as it was.
    copies.assign(read.begin(), read.end());
    return amresult::kOk;
}

int ArchiveManagerKH::setPrecedence(SetPrecedenceArgs_t* args, SetPrecedenceRet_t* ret) {
    if (int forced; managers::forcedManagerResult("setPrecedence", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    const int policyId = static_cast<int>(args->archGroupId);
    const int copyId = static_cast<int>(args->copyId);
    // The range is checked before the cast to int, so a value above the int range is rejected
    // instead of wrapping. For example, 0 and 2147483648 both fail.
    if (args->precedence < 1 || args->precedence > 0x7fffffff)
        return fail(amresult::kInvalidArgument,
                    "Precedence " + std::to_string(args->precedence) + " is not a precedence number");
    const int precedence = static_cast<int>(args->precedence);
    ArchGroupCopy_t copy;
    // The copy's current number, copy.copy, is kept for the swap. A copy that copyRow cannot read
    // for this policy ends the call before anything changes.
    int rc = copyRow(policyId, copyId, copy, args->transaction);
    if (rc) return rc;
    // Numbers stay distinct: the copy that held the number takes the moved copy's old one.
    ArchGroupCopy holder(args->transaction);
    // For example, moving copy 7 from number 3 to number 1 first gives whichever other copy of the
    // policy holds 1 the number 3. The second update then gives copy 7 the number 1. When the copy
    // already has the requested number, the first update rewrites the same value.
    holder.setWhere("archGroupId = %d AND copy = %d AND id <> %d", policyId, precedence, copyId);
    if ((rc = holder.rowUpdate("copy = %d", copy.copy)))
        return dbFail("Renumbering the copies failed", rc, holder.getErrorStr(rc));
    ArchGroupCopy moved(args->transaction);
    moved.setWhere("id = %d", copyId);
    if ((rc = moved.rowUpdate("copy = %d", precedence)))
        return dbFail("Setting the precedence failed", rc, moved.getErrorStr(rc));
    return amresult::kOk;
}

// Reads the copy first, so a copy that copyRow cannot read returns its code before any volume is
// touched.
int ArchiveManagerKH::MarkActiveMediaFull(int copyId, int /*reason*/, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("MarkActiveMediaFull", forced)) return forced;
    ArchGroupCopy_t copy;
    int rc = copyRow(0, copyId, copy, tran);
    if (rc) return rc;
    // The active volumes stop taking data: the next job starts on new media.
    MMVolume volumes(tran);
    // Only the volumes of this copy that are still marked active are updated.
    volumes.setWhere("CopyId = %d AND IsActive = %d", copyId, 1);
    if ((rc = volumes.rowUpdate("IsActive = %d", 0)))
        return dbFail("Closing the active media failed", rc, volumes.getErrorStr(rc));
    return amresult::kOk;
}
