// Stand-in of the copy application subset batch. Where several selection rows of the copy cover one
// subclient, the most specific of them gives its level.
#include "db/ProcBodies.h"

namespace {

// Parameters: ?1 is the copy and ?2 its storage policy. Subclients come from three groups, and the
// NOT IN filters keep them apart, so UNION ALL lists each subclient once. The first group has job
// data on the policy in status 100 to 103 with neither disabled bit 1 nor 256 set. The second
// names ?2 as data policy, or as log policy for the listed agent types. The third has a policy
// whose incremental policy is ?2. Agent type 1030 is left out of the last two. isSelected is 6
// when the copy has no selection row with a positive client. Otherwise it is the smallest level
// among the covering rows (1 subclient, 2 backup set, 3 instance, 4 agent type, 5 whole client),
// or 0 when none covers. For example, a whole-client row and a subclient row both matching give
// MIN(5, 1) = 1. The inner joins drop a subclient that lacks its client, type, instance or backup
// set name row.
const archdb::BodyRegistrar registrar("archCopyAppSubset", R"(
WITH withJobs AS (
    SELECT A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName
    FROM APP_Application A
        JOIN (SELECT DISTINCT appId FROM JMJobDatastats
              WHERE archGrpId = ?2 AND status IN (100, 101, 102, 103) AND (disabled & (1 + 256)) = 0) B
            ON A.id = B.appId
), associated AS (
    SELECT A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName
    FROM APP_Application A
    WHERE A.id NOT IN (SELECT id FROM withJobs)
        AND (A.dataArchGrpID = ?2
             OR (A.logArchGrpID = ?2 AND A.appTypeId IN (22, 104, 61, 37, 5, 81, 3, 125)))
        AND A.appTypeId <> 1030
), incremental AS (
    SELECT DISTINCT A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName
    FROM APP_Application A
        JOIN archGroup AG
            ON A.dataArchGrpID = AG.id OR (A.logArchGrpID = AG.id AND A.appTypeId IN (22, 104, 61, 37, 5, 81, 3, 125))
    WHERE AG.incrSP = ?2 AND A.appTypeId <> 1030
        AND A.id NOT IN (SELECT id FROM withJobs) AND A.id NOT IN (SELECT id FROM associated)
), listed AS (
    SELECT * FROM withJobs UNION ALL SELECT * FROM associated UNION ALL SELECT * FROM incremental
), selection AS (
    SELECT * FROM archCopyToApp WHERE copyId = ?1 AND clientId > 0
), marked AS (
    SELECT B.*,
        CASE WHEN NOT EXISTS (SELECT 1 FROM selection) THEN 6
             ELSE IFNULL((SELECT MIN(CASE WHEN A.appTypeId = 0 THEN 5
                                          WHEN A.instanceId = 0 THEN 4
                                          WHEN A.backupSetId = 0 THEN 3
                                          WHEN A.subClientId = 0 THEN 2
                                          ELSE 1 END)
                          FROM selection A
                          WHERE A.clientId = B.clientId
                              AND (A.appTypeId = 0
                                   OR (A.appTypeId = B.appTypeId
                                       AND (A.instanceId = 0
                                            OR (A.instanceId = B.instance
                                                AND (A.backupSetId = 0
                                                     OR (A.backupSetId = B.backupSet
                                                         AND (A.subClientId = 0 OR A.subClientId = B.id)))))))),
                         0)
        END AS isSelected
    FROM listed B
)
SELECT tt.clientId, cl.name, cl.net_hostname, tt.appTypeId, aType.name, tt.instance, iName.name, tt.backupSet,
    bsn.name, tt.id, tt.subclientName, tt.isSelected
FROM marked tt
    JOIN APP_Client cl ON tt.clientId = cl.id
    JOIN APP_bNYType aType ON tt.appTypeId = aType.type
    JOIN APP_InstanceName iName ON tt.instance = iName.id
    JOIN APP_BackupSetName bsn ON tt.backupSet = bsn.id
ORDER BY cl.name, aType.name, iName.name, bsn.name, tt.subclientName, tt.id)");

}  // namespace
