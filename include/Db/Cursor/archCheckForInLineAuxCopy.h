// Whether a storage policy of a subclient, backup set or instance (the most specific id above 0), or for
// backup level 2 one of their incremental policies, has a copy with inline aux copy on: one row, retVal
// 1 when one has or when no entity is given, else 0.
#pragma once

#include "Db/TWDBFamily.h"

// The working tables are dropped first when they exist: a run that failed after creating them must not
// make every later run on the connection fail.
inline constexpr char ArchCheckForInLineAuxCopy_batch[] = R"(SET NOCOUNT ON
DECLARE @ret_value INTEGER, @i_instanceId INTEGER, @i_backupSetId INTEGER, @i_subClientId INTEGER,
    @backup_level INTEGER
SET @ret_value = 0
SET @i_instanceId = %d
SET @i_backupSetId = %d
SET @i_subClientId = %d
SET @backup_level = %d

IF object_id('tempdb.dbo.#tmpArchGroup') IS NOT NULL DROP TABLE #tmpArchGroup
IF object_id('tempdb.dbo.#tmpIncrArchGroup') IS NOT NULL DROP TABLE #tmpIncrArchGroup
CREATE TABLE #tmpArchGroup (archGroupId INTEGER, hasInlineAuxCopyEnabled INTEGER)
CREATE TABLE #tmpIncrArchGroup (archGroupId INTEGER, hasInlineAuxCopyEnabled INTEGER)

IF @i_subClientId > 0
BEGIN
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT dataArchGrpId, 0 FROM APP_Application
    WHERE id = @i_subClientId and not exists(select * from #tmpArchGroup where archGroupId = dataArchGrpId)
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT logArchGrpId, 0 FROM APP_Application
    WHERE id = @i_subClientId and not exists(select * from #tmpArchGroup where archGroupId = logArchGrpId)
END
ELSE IF @i_backupSetId > 0
BEGIN
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT dataArchGrpId, 0 FROM APP_Application
    WHERE backupSet = @i_backupSetId and not exists(select * from #tmpArchGroup where archGroupId = dataArchGrpId)
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT logArchGrpId, 0 FROM APP_Application
    WHERE backupSet = @i_backupSetId and not exists(select * from #tmpArchGroup where archGroupId = logArchGrpId)
END
ELSE IF @i_instanceId > 0
BEGIN
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT dataArchGrpId, 0 FROM APP_Application
    WHERE instance = @i_instanceId and not exists(select * from #tmpArchGroup where archGroupId = dataArchGrpId)
    INSERT INTO #tmpArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT logArchGrpId, 0 FROM APP_Application
    WHERE instance = @i_instanceId and not exists(select * from #tmpArchGroup where archGroupId = logArchGrpId)
END
ELSE
    SET @ret_value = 1

IF @backup_level = 2
BEGIN
    INSERT INTO #tmpIncrArchGroup (archGroupId, hasInlineAuxCopyEnabled)
    SELECT DISTINCT incrSP, 0 FROM ArchGroup
    WHERE id IN (SELECT archGroupId FROM #tmpArchGroup) AND incrSP > 0

    UPDATE t SET hasInlineAuxCopyEnabled = 1
    FROM #tmpIncrArchGroup t
    WHERE EXISTS (SELECT 1 FROM archGroupCopy a WHERE a.archGroupId = t.archGroupId AND (a.flags & 1024) = 1024)
    IF EXISTS (SELECT 1 FROM #tmpIncrArchGroup WHERE hasInlineAuxCopyEnabled = 1)
        SET @ret_value = 1
END

UPDATE t SET hasInlineAuxCopyEnabled = 1
FROM #tmpArchGroup t
WHERE EXISTS (SELECT 1 FROM archGroupCopy a WHERE a.archGroupId = t.archGroupId AND (a.flags & 1024) = 1024)
IF EXISTS (SELECT 1 FROM #tmpArchGroup WHERE hasInlineAuxCopyEnabled = 1)
    SET @ret_value = 1

select @ret_value
DROP TABLE #tmpArchGroup
DROP TABLE #tmpIncrArchGroup
SET NOCOUNT OFF)";

// clang-format off
#define ArchCheckForInLineAuxCopy_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_CURSOR_FAMILY(ArchCheckForInLineAuxCopy, ArchCheckForInLineAuxCopy_COLUMNS, "archCheckForInLineAuxCopy",
                 "include/Db/Cursor/archCheckForInLineAuxCopy", 425, ArchCheckForInLineAuxCopy_batch,
                 DB_INPUTS(int /*instance id*/, int /*backup set id*/, int /*subclient id*/, int /*backup level*/))
// clang-format on
