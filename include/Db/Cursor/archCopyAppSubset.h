// The subclients a storage policy copy can hold, each with the level at which the copy's own subclient
// selection takes it (isSelected: 6 no selection, 5 client, 4 agent type, 3 instance, 2 backup set,
// 1 subclient, 0 not taken), sorted by client, agent type, instance, backup set and subclient name.
#pragma once

#include "Db/TWDBFamily.h"

// The list is built in three passes, each adding only subclients not yet in #tmpCopyApps. The
// first takes subclients with a job on the policy whose status is 100 to 103 and whose disabled
// bits 1 and 256 are both clear. The second takes those naming the policy as data policy, or as
// log policy for the listed application types. The third takes those whose own policy's incrSP is
// this policy. Only the two later passes skip application type 1030. The index is created after
// the first pass so that the later anti-joins on id can use it.
inline constexpr char ArchCopyAppSubset_batch[] = R"(SET NOCOUNT ON
if object_id('tempdb.dbo.#tmpCopyApps') is not null DROP TABLE #tmpCopyApps
create table #tmpCopyApps (id int, clientId int, appTypeId int, instance int, backupSet int, subclientName nvarchar(512), isSelected int)

declare @l_archGroupId int, @i_archGroupCopyId int
set @i_archGroupCopyId = %d
set @l_archGroupId = %d

insert into #tmpCopyApps (id, clientId, appTypeId, instance, backupSet, subclientName, isSelected)
select A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName, 0
from APP_Application A
    inner join (SELECT DISTINCT appId FROM JMJobDatastats WHERE archGrpId = @l_archGroupId
                    and status IN (100, 101, 102, 103) and (disabled & (1 + 256)) = 0) B
        on A.id = B.appId

CREATE INDEX tmpCopyApps_idx1 ON #tmpCopyApps (id)

insert into #tmpCopyApps (id, clientId, appTypeId, instance, backupSet, subclientName, isSelected)
select A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName, 0
from APP_Application A
    LEFT OUTER JOIN #tmpCopyApps B ON A.id = B.id
where B.id IS Null
    and (A.dataArchGrpId = @l_archGroupId
         or (A.logArchGrpId = @l_archGroupId and A.appTypeId in (22, 104, 61, 37, 5, 81, 3, 125)))
    and A.appTypeId <> 1030

insert into #tmpCopyApps (id, clientId, appTypeId, instance, backupSet, subclientName, isSelected)
select distinct A.id, A.clientId, A.appTypeId, A.instance, A.backupSet, A.subclientName, 0
from APP_Application A WITH (READUNCOMMITTED)
    inner join archGroup AG WITH (READUNCOMMITTED)
        on (A.dataArchGrpId = AG.id or (A.logArchGrpId = AG.id and A.appTypeId in (22, 104, 61, 37, 5, 81, 3, 125)))
    LEFT OUTER JOIN #tmpCopyApps B ON A.id = B.id
where AG.incrSP = @l_archGroupId
    and B.id IS Null
    and A.appTypeId <> 1030

if EXISTS (SELECT copyId FROM ArchCopyToApp WHERE copyId = @i_archGroupCopyId AND clientId > 0)
begin
    update B set isSelected = case when A.appTypeId = 0 then 5
                                   when A.instanceId = 0 then 4
                                   when A.backupSetId = 0 then 3
                                   when A.subClientId = 0 then 2
                                   else 1 end
    from #tmpCopyApps B
        inner join ArchCopyToApp A WITH (READUNCOMMITTED)
            on A.copyId = @i_archGroupCopyId and A.clientId > 0 and A.clientId = B.clientId
            and (A.appTypeId = 0
                 or (A.appTypeId = B.appTypeId
                     and (A.instanceId = 0
                          or (A.instanceId = B.instance
                              and (A.backupSetId = 0
                                   or (A.backupSetId = B.backupSet
                                       and (A.subClientId = 0 or A.subClientId = B.id)))))))
end
else
begin
    update #tmpCopyApps set isSelected = 6
end

select tt.clientId, cl.name as clientName, cl.net_hostname as netHostName, tt.appTypeId, aType.name as appTypename,
    tt.instance as Instanceid, iName.name as instanceName, tt.backupSet as backupsetId, bsn.name as backuupSetName,
    tt.id as subclientId, tt.subclientName, tt.isSelected
from #tmpCopyApps tt
    inner join APP_Client cl on tt.clientId = cl.Id
    inner join APP_bNYType aType on tt.appTypeId = aType.type
    inner join APP_InstanceName iName on tt.instance = iName.id
    inner join APP_BackupSetName bsn on tt.backupSet = bsn.id
ORDER BY clientName, appTypename, instanceName, backuupSetName, tt.subclientName

drop table #tmpCopyApps
SET NOCOUNT OFF)";

// clang-format off
#define ArchCopyAppSubset_COLUMNS(COL) \
    COL(i, clientId, 0) \
    COL(u, clientName, 1021) \
    COL(u, netHostName, 1021) \
    COL(i, appTypeId, 0) \
    COL(s, appTypename, 256) \
    COL(i, Instanceid, 0) \
    COL(u, instanceName, 1021) \
    COL(i, backupsetId, 0) \
    COL(u, backuupSetName, 1021) \
    COL(i, subclientId, 0) \
    COL(u, subclientName, 1021) \
    COL(i, isSelected, 0)

// isSelected comes from the copy's ArchCopyToApp rows with clientId above 0. A rule matches a
// subclient when every nonzero level agrees, and its first zero level sets the value. For example,
// a rule with a client and appTypeId 33 but instanceId 0 gives every subclient of that client and
// type the value 4. Subclients that no rule matches keep 0. The inputs fill the batch's two %d in
// order: copy id first, then policy id. The final select's inner joins drop subclients whose
// client, type, instance or backup set name row is missing.
DB_CURSOR_FAMILY(ArchCopyAppSubset, ArchCopyAppSubset_COLUMNS, "archCopyAppSubset",
                 "include/Db/Cursor/archCopyAppSubset", 523, ArchCopyAppSubset_batch,
                 DB_INPUTS(int /*copy id*/, int /*storage policy id*/))
// clang-format on
