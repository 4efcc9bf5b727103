// The media agent that serves a copy, through one of the copy's data paths.
#include <string>
#include <vector>

#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"

// Resolves the copy, using the policy's default copy when no copy is named, checks that the job
// has data on it if a job is given, then fills ret from the single best enabled data path.
int ArchiveManagerKH::getZorozUdedeByAGC(GetZorozUdedeByAGCArgs_t* args, GetZorozUdedeRetKH_t* ret) {
    if (int forced; managers::forcedManagerResult("getZorozUdedeByAGC", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    // At least one of the two ids must be positive, so the default-copy lookup below always has a
    // positive policy id.
    if (args->archGroupId <= 0 && args->copyId <= 0)
        return fail(amresult::kInvalidArgument, "Neither a storage policy nor a copy is named");
    const int policyId = static_cast<int>(args->archGroupId);
    int copyId = static_cast<int>(args->copyId);
    if (copyId <= 0) {
        ArchGroup_t policy;
        if (int rc = policyRow(policyId, policy, nullptr)) return rc;
        copyId = policy.defaultCopy;
    }
    ArchGroupCopy_t copy;
    // A policy id at or below zero is passed as 0.
    if (int rc = copyRow(policyId > 0 ? policyId : 0, copyId, copy, nullptr)) return rc;

    std::string error;
    // The job check runs only for a positive job id; otherwise any enabled path of the copy is
    // acceptable.
    if (args->jobId > 0) {
        std::vector<archdb::DbRow> jobRows;
        if (int rc = hostdb::query(
                "SELECT 1 FROM JMJobDatastats WHERE jobId = ? AND archGrpCopyId = ? LIMIT 1",
                {archdb::DbValue::integer(args->jobId), archdb::DbValue::integer(copyId)}, jobRows, error))
            return dbFail("Reading the job's copies failed", rc, error.c_str());
        if (jobRows.empty())
            return fail(amresult::kNoRow, "Job [" + std::to_string(args->jobId) + "] has no data on copy [" +
                                              std::to_string(copyId) + "]");
    }
    // Only enabled paths (flag 0x4) serve; the client's own path first, then the default one (flag 0x1).
    std::vector<archdb::DbRow> rows;
    // After the client's own path and the default flag, lower Priority and then lower DataPathId
    // break ties: two nondefault paths on other hosts with priorities 2 and 1 give the one with
    // priority 1.
    if (int rc = hostdb::query(
            "SELECT D.DataPathId, D.HostClientId, C.name, C.net_hostname, P.DrivePoolName, D.DrivePoolId, "
            "M.LibraryId FROM MMDataPath D JOIN APP_Client C ON C.id = D.HostClientId "
            "LEFT JOIN MMDrivePool P ON P.DrivePoolId = D.DrivePoolId "
            "LEFT JOIN MMMasterPool M ON M.MasterPoolId = P.MasterPoolId "
            "WHERE D.CopyId = ? AND (D.Flag & 4) <> 0 "
            "ORDER BY D.HostClientId = ? DESC, (D.Flag & 1) DESC, D.Priority, D.DataPathId LIMIT 1",
            {archdb::DbValue::integer(copyId), archdb::DbValue::integer(args->clientId)}, rows, error))
        return dbFail("Reading the copy's data paths failed", rc, error.c_str());
    if (rows.empty())
        return fail(amresult::kNoRow, "Copy [" + std::to_string(copyId) + "] has no enabled data path");
    const archdb::DbRow& path = rows[0];
    ret->mediaAgentName = path[2].asText();
    ret->text2 = path[3].asText();
    // The left joins leave the drive pool name and library null when a path has no drive pool or
    // master pool; these become empty text and 0.
    ret->text3 = path[4].isNull() ? std::string() : path[4].asText();
    ret->value1 = path[0].asInt();
    ret->value2 = path[1].asInt();
    ret->value3 = path[5].asInt();
    ret->libraryId = path[6].isNull() ? 0 : path[6].asInt();
    // value5 holds the resolved copy id, which is the policy's default copy when none was named.
    ret->value5 = copyId;
    return amresult::kOk;
}
