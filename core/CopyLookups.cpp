/*
 * Looks up storage policy copies both ways: from a policy name and copy name to the copy's id, and
 * from a copy id to the names of the copy and its policy. Each read is one getOneRow on its own
 * table object with no transaction. A failure is logged and answered with a sentinel value, not
 * with the read's code.
 */
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"

long long EvArchMgr::getArchGroupCopyInfo(const char* policyName, const char* copyName) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    // '%w' is the layer's wide-text conversion, which printf format checking does not know.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    copy.setWhere("archGroupId = (select id from ArchGroup where Name = '%w') \t\tAND name = '%w'",
                  policyName, copyName);
#pragma GCC diagnostic pop
    // Any nonzero answer, a missing row as much as a read error, makes the answer 0, so a caller
    // cannot tell the two apart.
    int rc = getOneRow(&copy, false, -1, 0);
    if (rc != 0) {
        EvDebug().Debug("EvArchMgr::getArchGroupCopyInfo", "Error fetching row for copy [%s]: [%s]",
                        copyName ? copyName : "", copy.getErrorStr(rc));
        return 0;
    }
    return copy.getDataPtr()->id;
}

int EvArchMgr::getArchGroupCopyName(int copyId, char* policyName, char* copyName) {
    // Cleared first so that every failing return leaves both names empty.
    policyName[0] = 0;
    copyName[0] = 0;
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", copyId);
    int rc = getOneRow(&copy, false, -1, 0);
    if (rc != 0) {
        EvDebug().Debug("EvArchMgr::getArchGroupCopyName", "Error fetching row for copy [%d]: [%s]", copyId,
                        copy.getErrorStr(rc));
        return -1;
    }
    ArchGroup policy(nullptr);
    policy.setIsolationType(4);
    // The policy is found through the copy's archGroupId, so a copy whose policy row is gone fails
    // here with -1.
    policy.setWhere("id = %d", copy.getDataPtr()->archGroupId);
    rc = getOneRow(&policy, false, -1, 0);
    if (rc != 0) {
        EvDebug().Debug("EvArchMgr::getArchGroupCopyName", "Error fetching row for archive group [%d]: [%s]",
                        copy.getDataPtr()->archGroupId, policy.getErrorStr(rc));
        return -1;
    }
    // snprintf cuts the names to 576 and 256 characters, so the caller's buffers must hold at
    // least 577 and 257 bytes.
    std::snprintf(policyName, 577, "%s", policy.getDataPtr()->name);
    std::snprintf(copyName, 257, "%s", copy.getDataPtr()->name);
    return 0;
}
