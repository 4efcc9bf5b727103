// Stand-in of the storage policy information batch. The default data path is the last flagged data
// path of the default copy, as the batch's variable assignment leaves it.
#include "db/ProcBodies.h"

namespace {

// dataPath takes the default copy's data path with Flag bit 1 and the highest rowid. pool reads
// that path's drive pool type and library only for a nonzero pool id. A missing path or pool gives
// 0 in those columns. The second column is always 2. The counts are: copies with dedupeFlags bit
// 262144, streams of the default copy, subclients using the policy for data or log, and policies
// naming it as logSP. No row comes back when ?1 names no policy.
const archdb::BodyRegistrar registrar("archGroupInfo", R"(
WITH dataPath AS (
    SELECT IFNULL(HostClientId, 0) AS hostClientId, IFNULL(DrivePoolId, 0) AS drivePoolId
    FROM MMDataPath
    WHERE CopyId = (SELECT defaultCopy FROM archGroup WHERE id = ?1) AND (Flag & 1) > 0
    ORDER BY rowid DESC
    LIMIT 1
), pool AS (
    SELECT a.DrivePoolType AS drivePoolType, c.LibraryId AS libraryId
    FROM MMDrivePool a JOIN MMMasterPool c ON a.MasterPoolId = c.MasterPoolId
    WHERE a.DrivePoolId = (SELECT drivePoolId FROM dataPath) AND a.DrivePoolId <> 0
)
SELECT AG.id, 2, AG.defaultCopy, AG.maxStreams, AG.type, AG.incrSP, AG.SIBlockSizeKB, AG.AuxCopyAlertGB,
    AG.AuxCopyAlertDays, AG.flags,
    (SELECT name FROM archGroupCopy WHERE id = AG.defaultCopy),
    (SELECT COUNT(*) FROM archGroupCopy WHERE archGroupId = AG.id AND (dedupeFlags & 262144) > 0),
    (SELECT COUNT(*) FROM archStream WHERE archGroupCopyId = AG.defaultCopy),
    (SELECT COUNT(*) FROM APP_Application WHERE dataArchGrpID = AG.id OR logArchGrpID = AG.id),
    IFNULL((SELECT hostClientId FROM dataPath), 0),
    IFNULL((SELECT libraryId FROM pool), 0),
    IFNULL((SELECT drivePoolId FROM dataPath), 0),
    IFNULL((SELECT drivePoolType FROM pool), 0),
    AG.TimeZoneType,
    (SELECT TimeZoneID FROM SchedTimeZone WHERE TimeZoneStdName = AG.TimeZone),
    AG.TimeZone, AG.name, AG.description, AG.SubclientExtensionTimeStamp, AG.logSP,
    (SELECT name FROM archGroup WHERE id = AG.logSP),
    (SELECT COUNT(*) FROM archGroup WHERE logSP = AG.id)
FROM archGroup AG
WHERE AG.id = ?1)");

}  // namespace
