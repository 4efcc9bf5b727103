// The subclients associated with one storage policy for their data or their logs, one row per subclient
// and role, with their client's groups. The rows of one client follow each other.
#pragma once

#include "Db/TWDBFamily.h"

// Rows whose backup set has status bit 64 set are left out. isRefCopySubclient keeps the raw
// status bit 0x10000, so it is 0 or 65536. The final select folds it with the turbo property into
// one 0-or-1 flag; the turbo property is the unmodified 'Is Turbo Subclient' value, or 0 when
// absent. Instance id 1 gets an empty name. For type 1030 with backup set status bit 128, the
// backup set name moves into subclientPolicyName and backupSetName is emptied. Client groups come
// from one getClientgroupsPerClient call on the distinct client ids as XML, joined back by client
// id.
inline constexpr char ArchGroupAssociatedClients_batch[] = R"(SET NOCOUNT ON
DECLARE @i_archgroupId INTEGER
SET @i_archgroupId = %d
DECLARE @xml XML
DECLARE @TW_STATUS_REFCOPY_SUB INTEGER
SET @TW_STATUS_REFCOPY_SUB = 0x10000

IF object_id('tempdb.dbo.#tmpAssociatedSClist') IS NOT NULL DROP TABLE #tmpAssociatedSClist
IF object_id('tempdb.dbo.#tblClientGroupsPerClient') IS NOT NULL DROP TABLE #tblClientGroupsPerClient

CREATE TABLE #tmpAssociatedSClist (clientId integer, clientName nvarchar(255), appTypeId integer,
    appTypeName varchar(255), instanceId integer, instanceName nvarchar(255), backupSetId integer,
    backupSetName nvarchar(255), appId integer, subclientName nvarchar(255), isTurboFSSubclient integer,
    isRefCopySubclient integer, subclientPolicyName nvarchar(255), isOnDemandSiloSubclient integer,
    policyType integer, assocClientGroups nvarchar(max))
CREATE TABLE #tblClientGroupsPerClient (cid integer, associatedClientGroups nvarchar(MAX))

INSERT INTO #tmpAssociatedSClist
select distinct APP.clientId, CL.name, APP.appTypeId, AT.name, APP.instance, INM.name, APP.backupSet, BSN.name,
    APP.id, APP.subClientName, ISNULL((CAST (SUBPROP.attrVal AS INT)),0),
    APP.subclientStatus & @TW_STATUS_REFCOPY_SUB, '', 0, 0, ''
FROM APP_Application APP
    RIGHT OUTER JOIN APP_InstanceName AS INM ON INM.id = APP.instance
    LEFT OUTER JOIN (SELECT componentNameId, attrVal FROM APP_SubClientProp
                     WHERE attrName = 'Is Turbo Subclient' and modified = 0) AS SUBPROP
        ON APP.id = SUBPROP.componentNameId
    INNER JOIN APP_Client CL ON CL.id = APP.clientId
    INNER JOIN APP_bNYType AT ON AT.type = APP.appTypeId
    INNER JOIN APP_BackupSetName BSN ON BSN.id = APP.backupSet
WHERE (APP.dataarchgrpid = @i_archgroupId OR APP.logarchgrpid = @i_archgroupId)
    AND ((BSN.status & 64) = 0)
ORDER BY CL.name, AT.name, INM.name, BSN.name, APP.subClientName

UPDATE #tmpAssociatedSClist SET instanceName = '' WHERE instanceId = 1

UPDATE A SET subclientPolicyName = BKP.name, backupSetName = ''
FROM #tmpAssociatedSClist A INNER JOIN APP_BackupSetName BKP ON A.backupSetId=BKP.id
WHERE A.appTypeId = 1030 AND BKP.status & 128 = 128

UPDATE #tmpAssociatedSClist SET isOnDemandSiloSubclient = 1
WHERE backupSetId IN (SELECT componentNameId FROM APP_BackupSetProp WHERE attrName ='SILO Copy ID' and attrVal > 0)

UPDATE t SET policyType = 1
FROM #tmpAssociatedSClist t INNER JOIN APP_Application app ON t.appId = app.id
WHERE app.appTypeId IN (SELECT appTypeId FROM dbo.AppGetLogSpSupportedApptypes())
    AND app.logarchgrpid = @i_archgroupId AND app.dataarchgrpid != app.logarchgrpid

UPDATE t SET policyType = 2
FROM #tmpAssociatedSClist t INNER JOIN APP_Application app ON t.appId = app.id
WHERE app.appTypeId IN (SELECT appTypeId FROM dbo.AppGetLogSpSupportedApptypes())
    AND app.logarchgrpid = @i_archgroupId AND app.dataarchgrpid = app.logarchgrpid

SET @xml  =   (SELECT  DISTINCT clientId AS ClientId FROM #tmpAssociatedSClist order by clientId FOR XML PATH ('Clients'))

INSERT INTO #tblClientGroupsPerClient SELECT * FROM dbo.getClientgroupsPerClient(@xml)
UPDATE t SET assocClientGroups = g.associatedClientGroups
FROM #tmpAssociatedSClist t INNER JOIN #tblClientGroupsPerClient g ON t.clientId = g.cid

SELECT R.clientId, R.clientName, R.appTypeId, R.appTypeName, R.instanceId, R.instanceName, R.backupSetId,
    R.backupSetName, R.appId, R.subclientName, R.isTurboFSSubclient, R.subclientPolicyName,
    R.isOnDemandSiloSubclient, R.policyType, R.assocClientGroups
FROM (
    SELECT clientId, clientName, appTypeId, appTypeName, instanceId, instanceName, backupSetId, backupSetName,
        appId, subclientName,
        CASE WHEN isTurboFSSubclient > 0 THEN 1 WHEN isRefCopySubclient > 0 THEN 1 ELSE 0 END AS isTurboFSSubclient,
        subclientPolicyName, isOnDemandSiloSubclient,
        CASE WHEN policyType = 2 THEN 0 ELSE policyType END AS policyType, assocClientGroups, 0 AS resultPart
    FROM #tmpAssociatedSClist
    UNION ALL
    SELECT clientId, clientName, appTypeId, appTypeName, instanceId, instanceName, backupSetId, backupSetName,
        appId, subclientName,
        CASE WHEN isTurboFSSubclient > 0 THEN 1 WHEN isRefCopySubclient > 0 THEN 1 ELSE 0 END AS isTurboFSSubclient,
        subclientPolicyName, isOnDemandSiloSubclient, 1 AS policyType, assocClientGroups, 1 AS resultPart
    FROM #tmpAssociatedSClist
    WHERE policyType = 2
) AS R
ORDER BY R.clientName, R.clientId, R.resultPart, R.appTypeName, R.instanceName, R.backupSetName, R.subclientName

DROP TABLE #tmpAssociatedSClist
SET NOCOUNT OFF)";

// clang-format off
#define ArchGroupAssociatedClients_COLUMNS(COL) \
    COL(i, clientId, 0) \
    COL(u, clientName, 1021) \
    COL(i, appTypeId, 0) \
    COL(s, appTypeName, 256) \
    COL(i, instanceId, 0) \
    COL(u, instanceName, 1021) \
    COL(i, backupSetId, 0) \
    COL(u, backupSetName, 1021) \
    COL(i, appId, 0) \
    COL(u, subclientName, 1021) \
    COL(i, isTurboFSSubclient, 0) \
    COL(u, subClientPolicyName, 1021) \
    COL(i, isOnDemandSiloSubclient, 0) \
    COL(i, policyType, 0) \
    COL(u, assocClientGroups, 1021)

// policyType is 1 when the policy is only the subclient's log policy and 2 when it is both its
// data and log policy, for types that AppGetLogSpSupportedApptypes lists. Each 2 row is emitted
// twice: as 0 in part 0 and as 1 in part 1. So a subclient keeping both data and logs here yields
// one data row and one log row. Ordering by clientName, then clientId, then part keeps one
// client's rows together even when two clients share a name, with the added log rows after that
// client's part-0 rows. The fifteen columns map by position to that final select.
DB_CURSOR_FAMILY(ArchGroupAssociatedClients, ArchGroupAssociatedClients_COLUMNS, "archGroupAssociatedClients",
                 "include/Db/Cursor/archGroupAssociatedClients", 586, ArchGroupAssociatedClients_batch,
                 DB_INPUTS(int /*storage policy id*/))
// clang-format on
