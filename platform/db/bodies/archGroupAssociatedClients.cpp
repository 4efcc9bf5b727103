// Stand-in of the associated clients batch. A client's group text is the names of its client groups in
// name order, joined by ", ". The final order keeps the batch's (client name, agent type, instance,
// backup set, subclient name; the repeated log rows after the others) within each client, and keeps the
// rows of one client together.
#include "db/ProcBodies.h"

namespace {

// ?1 is the policy. Subclients whose data or log policy is ?1 are listed, skipping backup sets
// with status bit 64. policyType is 1 for a log-policy-capable type whose log policy alone is ?1,
// and 2 when data and log policy are both ?1. A type-2 subclient yields two rows: part 0 shown as
// type 0, then part 1 shown as type 1, which sorts the log rows after the client's others.
// Instance 1 shows an empty instance name. For type 1030 with backup set bit 128, the backup set
// name moves to the later policy-name column. Turbo or subclientStatus bit 65536 gives 1. The SILO
// column is 1 when the backup set has a positive 'SILO Copy ID'. Client groups come from a
// subquery ordered by name, or '' when there are none. Sorting by clientId after clientName keeps
// same-named clients apart.
const archdb::BodyRegistrar registrar("archGroupAssociatedClients", R"(
WITH listed AS (
    SELECT DISTINCT APP.clientId, CL.name AS clientName, APP.appTypeId, AT.name AS appTypeName,
        APP.instance AS instanceId, INM.name AS instanceName, APP.backupSet AS backupSetId,
        BSN.name AS backupSetName, BSN.status AS backupSetStatus, APP.id AS appId, APP.subclientName,
        IFNULL(CAST(SUBPROP.attrVal AS INTEGER), 0) AS isTurbo, APP.subclientStatus & 65536 AS isRefCopy,
        APP.dataArchGrpID AS dataPolicy, APP.logArchGrpID AS logPolicy
    FROM APP_Application APP
        JOIN APP_InstanceName INM ON INM.id = APP.instance
        LEFT JOIN (SELECT componentNameId, attrVal FROM APP_SubClientProp
                   WHERE attrName = 'Is Turbo Subclient' AND modified = 0) SUBPROP
            ON APP.id = SUBPROP.componentNameId
        JOIN APP_Client CL ON CL.id = APP.clientId
        JOIN APP_bNYType AT ON AT.type = APP.appTypeId
        JOIN APP_BackupSetName BSN ON BSN.id = APP.backupSet
    WHERE (APP.dataArchGrpID = ?1 OR APP.logArchGrpID = ?1) AND (BSN.status & 64) = 0
), roles AS (
    SELECT L.*,
        CASE WHEN L.appTypeId IN (SELECT appTypeId FROM AppGetLogSpSupportedApptypes) AND L.logPolicy = ?1
             THEN CASE WHEN L.dataPolicy = L.logPolicy THEN 2 ELSE 1 END
             ELSE 0 END AS policyType,
        L.appTypeId = 1030 AND (L.backupSetStatus & 128) = 128 AS isSubclientPolicy
    FROM listed L
), clientGroups AS (
    SELECT clientId AS cid, group_concat(name, ', ') AS associatedClientGroups
    FROM (SELECT M.clientId, G.name
          FROM APP_ClientGroupAssoc M JOIN APP_ClientGroup G ON G.id = M.clientGroupId
          WHERE M.clientId IN (SELECT clientId FROM listed)
          ORDER BY M.clientId, G.name, G.id)
    GROUP BY clientId
), result AS (
    SELECT R.*, CASE WHEN R.policyType = 2 THEN 0 ELSE R.policyType END AS shownType, 0 AS part FROM roles R
    UNION ALL
    SELECT R.*, 1, 1 FROM roles R WHERE R.policyType = 2
)
SELECT R.clientId, R.clientName, R.appTypeId, R.appTypeName, R.instanceId,
    CASE WHEN R.instanceId = 1 THEN '' ELSE R.instanceName END,
    R.backupSetId, CASE WHEN R.isSubclientPolicy THEN '' ELSE R.backupSetName END,
    R.appId, R.subclientName,
    CASE WHEN R.isTurbo > 0 THEN 1 WHEN R.isRefCopy > 0 THEN 1 ELSE 0 END,
    CASE WHEN R.isSubclientPolicy THEN R.backupSetName ELSE '' END,
    CASE WHEN R.backupSetId IN (SELECT componentNameId FROM APP_BackupSetProp
                                WHERE attrName = 'SILO Copy ID' AND CAST(attrVal AS INTEGER) > 0)
         THEN 1 ELSE 0 END,
    R.shownType,
    IFNULL((SELECT associatedClientGroups FROM clientGroups WHERE cid = R.clientId), '')
FROM result R
ORDER BY R.clientName, R.clientId, R.part, R.appTypeName, R.instanceName, R.backupSetName, R.subclientName,
    R.appId)");

}  // namespace
