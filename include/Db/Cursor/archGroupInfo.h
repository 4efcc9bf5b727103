// The settings of one storage policy with its default copy, that copy's default data path and the
// policy's log-policy relations: at most one row.
#pragma once

#include "Db/TWDBFamily.h"

// The host client and drive pool come from the default copy's data path with flag bit 1 set.
// Without such a path they stay 0, and so do the pool type and library, which are read only for a
// nonzero pool. An unknown policy id leaves the final select empty, hence at most one row.
// numDeDupCopies counts copies with dedupe bit 262144, and numAllStreams counts the default copy's
// streams. numApplications counts subclients using the policy for data or logs, and
// SPCountIsLogSPFor counts the policies naming it as logSP. zoneraId is always 2.
inline constexpr char ArchGroupInfo_batch[] = R"(SET NOCOUNT ON
DECLARE @i_archGroupId INTEGER
SET @i_archGroupId  = %d
DECLARE @l_defaultCopyId INTEGER, @l_hostClientId INTEGER, @l_drivePoolId INTEGER, @l_drivePoolType INTEGER,
    @l_libraryId INTEGER

SELECT @l_defaultCopyId = defaultCopy FROM archGroup WHERE id = @i_archGroupId
SET @l_hostClientId = 0
SET @l_drivePoolId = 0
SET @l_drivePoolType = 0
SET @l_libraryId = 0

SELECT @l_hostClientId = ISNULL(hostClientId, 0), @l_drivePoolId = ISNULL(drivePoolId, 0)
FROM MMDataPath
WHERE CopyId = @l_defaultCopyId AND (flag & 1) > 0

IF @l_drivePoolId <> 0
BEGIN
    SELECT @l_drivePoolType = a.DrivePoolType, @l_libraryId = c.LibraryId
    FROM MMDrivePool a INNER JOIN MMMasterPool c ON a.MasterPoolId = c.MasterPoolId
    WHERE a.DrivePoolId = @l_drivePoolId
END

SELECT AG.id AS archGroupId, 2 AS zoneraId, AG.defaultCopy AS defaultCopyId, AG.maxStreams, AG.type, AG.incrSP,
    AG.SIBlockSizeKB, AG.AuxCopyAlertGB, AG.AuxCopyAlertDays, AG.flags,
    (SELECT name FROM archGroupCopy WHERE id = AG.defaultCopy) AS defaultCopyName,
    (SELECT COUNT(*) FROM archGroupCopy WHERE archGroupId = AG.id AND (dedupeFlags & 262144) > 0) AS numDeDupCopies,
    (SELECT COUNT(*) FROM archStream WHERE archGroupCopyId = AG.defaultCopy) AS numAllStreams,
    (SELECT COUNT(*) FROM APP_Application WHERE dataArchGrpId = AG.id OR logArchGrpID = AG.id) AS numApplications,
    @l_hostClientId AS hostClientId, @l_libraryId AS libraryId, @l_drivePoolId AS drivePoolId,
    @l_drivePoolType AS drivePoolType, AG.timeZoneType,
    (SELECT TimeZoneID FROM SchedTimeZone WHERE TimeZoneStdName = AG.timeZone) AS timeZoneId,
    AG.timeZone, AG.name AS archGroupName, AG.description AS archGroupDescript, AG.SubclientExtensionTimeStamp,
    AG.logSP,
    (SELECT name FROM archGroup WITH (NOLOCK) WHERE id = AG.logSP) AS logSPName,
    (SELECT COUNT(*) FROM archGroup WITH (NOLOCK) WHERE logSP = AG.id) AS SPCountIsLogSPFor
FROM archGroup AG WITH (NOLOCK)
WHERE AG.id = @i_archGroupId

SET NOCOUNT OFF)";

// clang-format off
#define ArchGroupInfo_COLUMNS(COL) \
    COL(i, archGroupId, 0) \
    COL(i, zoneraId, 0) \
    COL(i, defaultCopyId, 0) \
    COL(i, maxStreams, 0) \
    COL(i, type, 0) \
    COL(i, incrSP, 0) \
    COL(i, SIBlockSizeKB, 0) \
    COL(i, AuxCopyAlertGB, 0) \
    COL(i, AuxCopyAlertDays, 0) \
    COL(i, flags, 0) \
    COL(u, defaultCopyName, 1021) \
    COL(i, numDeDupCopies, 0) \
    COL(i, numAllStreams, 0) \
    COL(i, numApplications, 0) \
    COL(i, hostClientId, 0) \
    COL(i, libraryId, 0) \
    COL(i, drivePoolId, 0) \
    COL(i, drivePoolType, 0) \
    COL(i, timeZoneType, 0) \
    COL(i, timeZoneId, 0) \
    COL(u, timeZone, 1021) \
    COL(u, archGroupName, 1021) \
    COL(u, archGroupDescript, 0) \
    COL(i, SubclientExtensionTimeStamp, 0) \
    COL(i, logSP, 0) \
    COL(u, logSPName, 1021) \
    COL(i, SPCountIsLogSPFor, 0)

// The one %d takes the policy id. The 27 columns follow the final select by position, so a column
// added there must be added here at the same place. timeZoneId arrives null when no SchedTimeZone
// row carries the policy's time zone name.
DB_CURSOR_FAMILY(ArchGroupInfo, ArchGroupInfo_COLUMNS, "archGroupInfo", "include/Db/Cursor/archGroupInfo", 681,
                 ArchGroupInfo_batch, DB_INPUTS(int /*storage policy id*/))
// clang-format on
