// Whether the spool copies of a storage policy stay protected after a change to a copy or to the
// policy's snapshot-to-tape settings: one row (isOK, failureReason), reason 103 when a spool copy would
// lose its active destinations or their coverage of the policy's subclients, 116 when option 1 names a
// snapshot copy other than the default one. Options: 1 the copy is being made a spool copy; 4 the
// snapshot-to-tape settings change; any other a secondary snapshot or backup copy property changes.
#pragma once

#include "Db/TWDBFamily.h"

// Every path ends at CX_EXIT with one row. A policy whose flags hold 256 passes at once. A copy
// that is a snapshot copy, or option 4, takes the snapshot branch; other calls test the backup
// copies. A spool copy is one with an aging rule of 0 retention days and 0 full cycles. The
// snapshot branch traces each active non-mirror secondary snapshot copy back through active mirror
// copies, where a source of 0 means the default snapshot copy. For example, copy 5, sourced from
// mirror 7 whose source is 0, ends at the default copy. Only copies traced to it count as
// protecting it.
inline constexpr char ArchCanHaveSpooledCopy_batch[] = R"(SET NOCOUNT ON
if object_id('tempdb.dbo.#copyIdToProcess') is not null DROP TABLE #copyIdToProcess
CREATE TABLE #copyIdToProcess (copyId INTEGER, isExclusionList INTEGER DEFAULT(0), srcCopyId INTEGER DEFAULT(0),
    PRIMARY KEY (copyId))
if object_id('tempdb.dbo.#archCopyToAppId') is not null DROP TABLE #archCopyToAppId
CREATE TABLE #archCopyToAppId (copyId INTEGER, AppId INTEGER)
CREATE CLUSTERED INDEX idx_archCopyToAppId ON #archCopyToAppId (copyId, AppId)

DECLARE @i_archGroupId INTEGER, @i_option INTEGER, @i_copyId INTEGER
SET @i_archGroupId = %d
SET @i_option = %d
SET @i_copyId = %d

DECLARE @l_isOK INTEGER, @l_failureReason INTEGER, @l_flags INTEGER
SET @l_isOK = 0
SET @l_failureReason = 0
SET @l_flags = 0
DECLARE @l_defCopyId INTEGER, @l_defSnapCopyId INTEGER, @l_isSnapCopy INTEGER
DECLARE @l_mirrorSteps INTEGER, @l_copyCount INTEGER
DECLARE @tblCopySnap TABLE (copyId INTEGER, srcCopyId INTEGER)
DECLARE @tblCopy TABLE (spoolCopyId INTEGER, destCopyId INTEGER)
DECLARE @tblAppPerSpool TABLE (spoolCopyID INTEGER, subclientId INTEGER)

SELECT @l_defCopyId = defaultCopy, @l_defSnapCopyId = defaultSnapCopy, @l_flags = flags
FROM archGroup WITH(NOLOCK)
WHERE id = @i_archGroupId

IF @l_flags & 256 > 0
BEGIN
    SET @l_isOK = 1
    GOTO CX_EXIT
END

SET @l_isSnapCopy = 0
SELECT @l_isSnapCopy = isSnapCopy FROM ArchGroupCopy WITH(NOLOCK) WHERE id = @i_copyId

IF @l_isSnapCopy = 1 OR @i_option = 4
BEGIN
    IF @i_option = 1
    BEGIN
        -- Spool copy is set on this copy
        IF @i_copyId <> @l_defSnapCopyId
        BEGIN
            SET @l_isOK = 0
            SET @l_failureReason = 116
            GOTO CX_EXIT
        END
    END
    ELSE
    BEGIN
        -- This is not spool but a secondary snap copy or backup copy property is modified
        IF NOT EXISTS (SELECT 1 FROM archAgingRule WITH(NOLOCK)
                       WHERE CopyId = @l_defSnapCopyId AND retentionDays = 0 AND fullCycles = 0)
        BEGIN
            SET @l_isOK = 1
            GOTO CX_EXIT
        END
    END

    IF EXISTS (SELECT 1 FROM archMaterializeSnapshotProp WITH(NOLOCK)
               WHERE archGroupId = @i_archGroupId AND enabled = 1 AND type = 0
                   AND (sourceCopyId = 0 OR sourceCopyId = @l_defSnapCopyId))
    BEGIN
        SET @l_isOK = 1
        GOTO CX_EXIT
    END

    INSERT INTO @tblCopySnap (copyId, srcCopyId)
    SELECT id, CASE WHEN sourceCopyId > 0 THEN sourceCopyId ELSE @l_defSnapCopyId END
    FROM ArchGroupCopy WITH(NOLOCK)
    WHERE archGroupId = @i_archGroupId AND type = 1 AND isActive = 1 AND isSnapCopy = 1 AND isMirrorCopy = 0
        AND id <> @l_defSnapCopyId
    IF @@ROWCOUNT = 0
    BEGIN
        SET @l_isOK = 0
        SET @l_failureReason = 103
        GOTO CX_EXIT
    END

    -- A source chain through mirror copies takes at most one step per copy; a walk still moving after
    -- that many steps goes round a cycle of mirror copies, which protects nothing.
    SELECT @l_copyCount = COUNT(*) FROM ArchGroupCopy WITH(NOLOCK)
    SET @l_mirrorSteps = 0
    WHILE 1 = 1
    BEGIN
        UPDATE T SET srcCopyId = CASE WHEN C.sourceCopyId > 0 THEN C.sourceCopyId ELSE @l_defSnapCopyId END
        FROM @tblCopySnap T INNER JOIN ArchGroupCopy C WITH(NOLOCK) ON C.id = T.srcCopyId
        WHERE C.isActive = 1 AND C.isMirrorCopy = 1
            AND CASE WHEN C.sourceCopyId > 0 THEN C.sourceCopyId ELSE @l_defSnapCopyId END <> T.srcCopyId
        IF @@ROWCOUNT = 0 BREAK
        SET @l_mirrorSteps = @l_mirrorSteps + 1
        IF @l_mirrorSteps > @l_copyCount
        BEGIN
            SET @l_isOK = 0
            SET @l_failureReason = 103
            GOTO CX_EXIT
        END
    END

    DELETE FROM @tblCopySnap WHERE srcCopyId <> @l_defSnapCopyId

    IF EXISTS (SELECT 1 FROM @tblCopySnap)
    BEGIN
        IF EXISTS (SELECT 1 FROM @tblCopySnap T
                   WHERE NOT EXISTS (SELECT 1 FROM archCopyToApp A WITH(NOLOCK)
                                     WHERE A.CopyId = T.copyId AND A.assocType <> 2))
        BEGIN
            SET @l_isOK = 1
            GOTO CX_EXIT
        END

        INSERT INTO #copyIdToProcess (copyId) SELECT DISTINCT copyId FROM @tblCopySnap
        INSERT INTO #archCopyToAppId (copyId, AppId)
        SELECT DISTINCT T.copyId, APP.id
        FROM #copyIdToProcess T, APP_Application APP WITH(NOLOCK)
        WHERE APP.dataArchGrpID = @i_archGroupId OR APP.logArchGrpID = @i_archGroupId

        exec archGetArchCopyToAppAssociations 0

        IF NOT EXISTS (SELECT 1 FROM APP_Application APP WITH(NOLOCK)
                       WHERE (APP.dataArchGrpID = @i_archGroupId OR APP.logArchGrpID = @i_archGroupId)
                           AND NOT EXISTS (SELECT 1 FROM #archCopyToAppId C WHERE C.AppId = APP.id))
        BEGIN
            SET @l_isOK = 1
            GOTO CX_EXIT
        END
    END

    SET @l_isOK = 0
    SET @l_failureReason = 103
    GOTO CX_EXIT
END

IF NOT EXISTS (SELECT 1 FROM archAgingRule R WITH(NOLOCK)
                   INNER JOIN archGroupCopy C WITH(NOLOCK) ON R.copyId = C.id
               WHERE C.archGroupId = @i_archGroupId AND C.isSnapCopy = 0
                   AND R.retentionDays = 0 AND R.fullCycles = 0)
BEGIN
    SET @l_isOK = 1
    GOTO CX_EXIT
END

INSERT INTO @tblCopy (spoolCopyId, destCopyId)
SELECT DISTINCT S.id, D.id
FROM archGroupCopy S WITH(NOLOCK)
    INNER JOIN archAgingRule R WITH(NOLOCK) ON R.copyId = S.id AND R.retentionDays = 0 AND R.fullCycles = 0
    LEFT OUTER JOIN archGroupCopy D WITH(NOLOCK)
        ON D.archGroupId = @i_archGroupId AND D.isSnapCopy = 0 AND D.isActive = 1 AND D.type = 1
        AND D.id <> @l_defCopyId
        AND (D.sourceCopyId = S.id OR (D.sourceCopyId = 0 AND S.id = @l_defCopyId))
WHERE S.archGroupId = @i_archGroupId AND S.isSnapCopy = 0

IF EXISTS (SELECT 1 FROM @tblCopy WHERE destCopyId IS NULL)
BEGIN
    SET @l_isOK = 0
    SET @l_failureReason = 103
    GOTO CX_EXIT
END

DELETE FROM @tblCopy
WHERE spoolCopyId IN (SELECT T.spoolCopyId FROM @tblCopy T
                      WHERE NOT EXISTS (SELECT 1 FROM archCopyToApp A WITH(NOLOCK)
                                        WHERE A.copyId = T.destCopyId AND A.assocType <> 2))

IF NOT EXISTS (SELECT 1 FROM @tblCopy)
BEGIN
    SET @l_isOK = 1
    GOTO CX_EXIT
END

INSERT INTO @tblAppPerSpool (spoolCopyID, subclientId)
SELECT DISTINCT T.spoolCopyId, APP.id
FROM @tblCopy T, APP_Application APP WITH(NOLOCK)
WHERE APP.dataArchGrpID = @i_archGroupId OR APP.logArchGrpID = @i_archGroupId

INSERT INTO #copyIdToProcess (copyId) SELECT DISTINCT destCopyId FROM @tblCopy
INSERT INTO #archCopyToAppId (copyId, AppId)
SELECT DISTINCT T.destCopyId, P.subclientId FROM @tblCopy T, @tblAppPerSpool P

exec archGetArchCopyToAppAssociations 0

IF NOT EXISTS (SELECT 1 FROM @tblAppPerSpool P
               WHERE NOT EXISTS (SELECT 1 FROM @tblCopy T
                                     INNER JOIN #archCopyToAppId C ON C.copyId = T.destCopyId
                                 WHERE T.spoolCopyId = P.spoolCopyID AND C.AppId = P.subclientId))
BEGIN
    SET @l_isOK = 1
    GOTO CX_EXIT
END
SET @l_isOK = 0
SET @l_failureReason = 103

CX_EXIT:
SELECT @l_isOK, @l_failureReason
SET NOCOUNT OFF)";

// clang-format off
#define ArchCanHaveSpooledCopy_COLUMNS(COL) \
    COL(i, isOK, 0) \
    COL(i, failureReason, 0)

// The three ints fill @i_archGroupId, @i_option and @i_copyId in that order. A copy id with no
// ArchGroupCopy row leaves @l_isSnapCopy at 0, so only option 4 then takes the snapshot branch. In
// the backup branch each spool copy is paired with the active secondary copies sourced from it, or
// with those of source 0 when it is the default copy. A spool copy with no such copy fails with
// 103. A spool copy with any destination lacking an association of a type other than 2 is dropped
// as covered. For the rest, after archGetArchCopyToAppAssociations runs on the temp tables, each
// subclient of the policy must still be listed for one of that spool's destinations.
DB_CURSOR_FAMILY(ArchCanHaveSpooledCopy, ArchCanHaveSpooledCopy_COLUMNS, "archCanHaveSpooledCopy",
                 "include/Db/Cursor/archCanHaveSpooledCopy", 636, ArchCanHaveSpooledCopy_batch,
                 DB_INPUTS(int /*storage policy id*/, int /*option*/, int /*copy id*/))
// clang-format on
