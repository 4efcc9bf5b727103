// Whether the data paths of a storage policy's default copy are compatible with those of the default
// copy of its incremental policy: one row (bCompatibility, nWhyNotCompatible), the reason 1 when the two
// copies share no drive pool and 2 when they share some but not all.
#pragma once

#include "Db/TWDBFamily.h"

// The first %d is the policy and the second its incremental policy. Three checks run in order, and
// each one that selects a row stops the rest, so exactly one row comes back. First, both default
// copies reach the same single type-1 IdxCache through the clients of their drive pools; here the
// count variables are reused to hold the cache id. Second, neither copy's flags hold any bit of
// 536 (8, 16 or 512). Third, the data paths of both copies use the same set of drive pools. For
// pools {A,B} against {B}, the shared count 1 equals the incremental count but not the main count
// 2, giving reason 2.
inline constexpr char ArchIsIncrPolicyCompatible_batch[] = R"(SET NOCOUNT ON
DECLARE @l_defcopyId INTEGER, @l_defcopyId_incr INTEGER
DECLARE @l_defcopy_idxcache INTEGER, @l_defcopy_incr_idxcache INTEGER
DECLARE @l_flag_main INTEGER, @l_flag_incr INTEGER
DECLARE @l_shared_DP_count INTEGER, @l_main_DP_count INTEGER, @l_incr_DP_count INTEGER
DECLARE @l_no_Query_result INTEGER

SET @l_defcopyId = (select defaultCopy from ArchGroup where id = %d)
SET @l_defcopyId_incr = (select defaultCopy from ArchGroup where id = %d)
SET @l_no_Query_result = 1

SELECT @l_defcopy_idxcache = COUNT(DISTINCT IAP.IdxCacheId)
FROM MMDataPath CF
    INNER JOIN MMDrivePool DP ON DP.DrivePoolId = CF.DrivePoolId
    INNER JOIN IdxAccessPath IAP ON IAP.ClientId = DP.ClientId
    INNER JOIN IdxCache IC ON IC.IdxCacheId = IAP.IdxCacheId AND IC.IdxCacheType = 1
WHERE CF.CopyId = @l_defcopyId

SELECT @l_defcopy_incr_idxcache = COUNT(DISTINCT IAP.IdxCacheId)
FROM MMDataPath CF
    INNER JOIN MMDrivePool DP ON DP.DrivePoolId = CF.DrivePoolId
    INNER JOIN IdxAccessPath IAP ON IAP.ClientId = DP.ClientId
    INNER JOIN IdxCache IC ON IC.IdxCacheId = IAP.IdxCacheId AND IC.IdxCacheType = 1
WHERE CF.CopyId = @l_defcopyId_incr

IF @l_defcopy_idxcache = 1 AND @l_defcopy_incr_idxcache = 1
BEGIN
    SELECT DISTINCT @l_defcopy_idxcache = IAP.IdxCacheId
    FROM MMDataPath CF
        INNER JOIN MMDrivePool DP ON DP.DrivePoolId = CF.DrivePoolId
        INNER JOIN IdxAccessPath IAP ON IAP.ClientId = DP.ClientId
        INNER JOIN IdxCache IC ON IC.IdxCacheId = IAP.IdxCacheId AND IC.IdxCacheType = 1
    WHERE CF.CopyId = @l_defcopyId

    SELECT DISTINCT @l_defcopy_incr_idxcache = IAP.IdxCacheId
    FROM MMDataPath CF
        INNER JOIN MMDrivePool DP ON DP.DrivePoolId = CF.DrivePoolId
        INNER JOIN IdxAccessPath IAP ON IAP.ClientId = DP.ClientId
        INNER JOIN IdxCache IC ON IC.IdxCacheId = IAP.IdxCacheId AND IC.IdxCacheType = 1
    WHERE CF.CopyId = @l_defcopyId_incr

    IF @l_defcopy_idxcache = @l_defcopy_incr_idxcache
    BEGIN
        SET @l_no_Query_result = 0
        SELECT 1 AS bCompatibility, 0 AS nWhyNotCompatible
    END
END

IF @l_no_Query_result = 1
BEGIN
    SELECT @l_flag_main = flags FROM archgroupcopy WHERE id = @l_defcopyId
    SELECT @l_flag_incr = flags FROM archgroupcopy WHERE id = @l_defcopyId_incr
    IF (@l_flag_main & 536) = 0 AND (@l_flag_incr & 536) = 0
    BEGIN
        SET @l_no_Query_result = 0
        SELECT 1 AS bCompatibility, 0 AS nWhyNotCompatible
    END
END

IF @l_no_Query_result = 1
BEGIN
    SELECT @l_shared_DP_count = COUNT(DISTINCT M.DrivePoolId)
    FROM MMDataPath M INNER JOIN MMDataPath I ON I.DrivePoolId = M.DrivePoolId
    WHERE M.CopyId = @l_defcopyId AND I.CopyId = @l_defcopyId_incr
    SELECT @l_main_DP_count = COUNT(DISTINCT DrivePoolId) FROM MMDataPath WHERE CopyId = @l_defcopyId
    SELECT @l_incr_DP_count = COUNT(DISTINCT DrivePoolId) FROM MMDataPath WHERE CopyId = @l_defcopyId_incr

    IF @l_shared_DP_count = 0
        SELECT 0 AS bCompatibility, 1 AS nWhyNotCompatible
    ELSE IF @l_shared_DP_count = @l_main_DP_count AND @l_main_DP_count = @l_incr_DP_count
        SELECT 1 AS bCompatibility, 0 AS nWhyNotCompatible
    ELSE
        SELECT 0 AS bCompatibility, 2 AS nWhyNotCompatible
END

SET NOCOUNT OFF)";

// clang-format off
#define ArchIsIncrPolicyCompatible_COLUMNS(COL) \
    COL(i, bCompatibility, 0) \
    COL(i, nWhyNotCompatible, 0)

// The two int inputs fill the batch's %d placeholders in order, policy first. The columns are the
// two values the batch selects, bCompatibility then nWhyNotCompatible. An id with no ArchGroup row
// leaves its default copy NULL. Its cache count is then 0, and its flags test is not true, since
// NULL & 536 is NULL. The batch reaches the drive pool step, finds no shared pool and returns 0
// with reason 1.
DB_CURSOR_FAMILY(ArchIsIncrPolicyCompatible, ArchIsIncrPolicyCompatible_COLUMNS, "ArchIsIncrPolicyCompatible",
                 "include/Db/Cursor/ArchIsIncrPolicyCompatible", 458, ArchIsIncrPolicyCompatible_batch,
                 DB_INPUTS(int /*storage policy id*/, int /*incremental storage policy id*/))
// clang-format on
