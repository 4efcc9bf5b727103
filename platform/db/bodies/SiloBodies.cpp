// Stand-ins of the SILO procedures. A copy with SILO keeps the id of its SILO application, a subclient,
// in archGroupCopy.siloAppId; the data paths that application may use are its APP_AppToDataPath links,
// and its backup jobs (JMBkpStats) are the copy's SILO jobs.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// One row for a copy that exists: its SILO application (0 for none) with the names behind it, and the
// policy's SILO copy (copy flag 0x80000) when it has one.
int checkSiloAppId(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCheckSiloAppId", 1)) return rc;
    return body::run(
        call,
        "SELECT IFNULL(cp.siloAppId, 0), IFNULL(a.subclientName, ''), IFNULL(a.clientId, 0), "
        "IFNULL(c.name, ''), IFNULL(a.appTypeId, 0), IFNULL(t.name, ''), IFNULL(a.instance, 0), "
        "IFNULL(i.name, ''), IFNULL(a.backupSet, 0), IFNULL(b.name, ''), IFNULL(sc.id, 0), "
        "IFNULL(sc.name, '') FROM archGroupCopy cp "
        "LEFT JOIN APP_Application a ON a.id = cp.siloAppId AND cp.siloAppId > 0 "
        "LEFT JOIN APP_Client c ON c.id = a.clientId LEFT JOIN APP_bNYType t ON t.type = a.appTypeId "
        "LEFT JOIN APP_InstanceName i ON i.id = a.instance "
        "LEFT JOIN APP_BackupSetName b ON b.id = a.backupSet "
        "LEFT JOIN archGroupCopy sc ON sc.id = (SELECT s.id FROM archGroupCopy s WHERE s.archGroupId "
        "= cp.archGroupId AND (IFNULL(s.flags, 0) & 524288) <> 0 ORDER BY s.id LIMIT 1) "
        "WHERE cp.id = ?1",
        {call.inputs[0]}, &call.rows);
}

// retVal 1: no such SILO application; 2: no such data path; 3: the data path belongs to a copy whose SILO
// application is another. A link that exists already is kept as it is.
int addSiloDataPath(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchAddSiloDataPath", 2)) return rc;
    const int64_t siloAppId = body::intInput(call, 0), dataPathId = body::intInput(call, 1);
    std::vector<DbRow> facts;
    if (int rc = body::run(
            call,
            "SELECT EXISTS (SELECT 1 FROM APP_Application WHERE id = ?1), "
            "(SELECT IFNULL(c.siloAppId, 0) FROM MMDataPath dp JOIN archGroupCopy c ON c.id = dp.CopyId "
            "WHERE dp.DataPathId = ?2), EXISTS (SELECT 1 FROM APP_AppToDataPath WHERE componentNameId = "
            "?1 AND dataPathId = ?2)",
            {num(siloAppId), num(dataPathId)}, &facts))
        return rc;
    const DbRow& f = facts[0];
    int64_t retVal = 0;
    if (f[0].asInt() == 0)
        retVal = 1;
    else if (f[1].isNull())
        retVal = 2;
    else if (f[1].asInt() != siloAppId)
        retVal = 3;
    else if (f[2].asInt() == 0) {
        if (int rc = body::run(
                call,
                "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, "
                "backupType) VALUES (?1, 1, ?2, (SELECT IFNULL(MAX(precedence), 0) + 1 FROM "
                "APP_AppToDataPath WHERE componentNameId = ?1), 0, 0)",
                {num(siloAppId), num(dataPathId)}))
            return rc;
    }
    call.rows.push_back({num(retVal)});
    return 0;
}

// The backup jobs of the copy's SILO application, in job order, when the copy belongs to the policy; a
// domain above 0 keeps that domain's jobs only.
int viewSILOJobsByCopy(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archViewSILOJobsByCopy", 6)) return rc;
    return body::run(
        call,
        "SELECT j.jobId, j.zoneraId, j.status, IFNULL(st.SIDBStoreName, ''), IFNULL(j.servStartDate, 0), "
        "IFNULL(j.servEndDate, 0), IFNULL(j.totalCompBytes, 0), IFNULL(j.totalUncompBytes, 0), "
        "IFNULL(j.totalUncompBytes, 0), IFNULL(j.userName, ''), 0, IFNULL(j.totalCompBytes, 0) "
        "FROM archGroupCopy cp JOIN JMBkpStats j ON j.appId = cp.siloAppId "
        "LEFT JOIN IdxSIDBStore st ON st.SIDBStoreId = cp.SIDBStoreId "
        "WHERE cp.id = ?3 AND cp.archGroupId = ?2 AND cp.siloAppId > 0 AND (?1 <= 0 OR j.zoneraId = ?1) "
        "ORDER BY j.jobId",
        {call.inputs[0], call.inputs[1], call.inputs[2]}, &call.rows);
}

const BodyRegistrar checkSilo("archCheckSiloAppId", checkSiloAppId);
const BodyRegistrar addSiloPath("ArchAddSiloDataPath", addSiloDataPath);
const BodyRegistrar siloJobs("archViewSILOJobsByCopy", viewSILOJobsByCopy);

}  // namespace
}  // namespace archdb
