// The log storage policy of the instances and backup sets of listed subclients (the log items of a
// subclient reassociation).
#pragma once

#include <vector>

#include "core/EvArchMgrXML.h"
#include "messages/App/SetBackupsetPropertiesRequest.h"
#include "messages/App/UpdateInstancePropertiesRequest.h"

namespace configrequest {

// A subclient whose log data moves: its client, agent type, instance and backup set.
struct LogEntity {
    long long clientId = 0;
    long long appTypeId = 0;
    long long instanceId = 0;
    long long backupSetId = 0;
    long long subclientId = 0;
};

// The two properties requests that make `targetId` the log storage policy: each instance (agent types 3,
// 22, 61, 80, 81, 104, 125, 135) and each backup set (37, 62, 103) of the entities once, with the agent
// type's property block naming the target; other agent types are left out. A request without an entity
// is not to be sent. The headers name `userId` and `localeId`.
struct LogPolicyRequests {
    App::UpdateInstancePropertiesRequest instances;
    App::SetBackupsetPropertiesRequest backupSets;
};
LogPolicyRequests buildLogPolicyRequests(const std::vector<LogEntity>& entities, int sourceId, int targetId,
                                         long long userId, long long localeId, EvEvent& log);

// Hands the requests to the configuration-properties library on the frame's transaction, the backup sets'
// first. False, after logging why, when one fails: the caller rolls back.
bool changeLogStoragePolicy(EvArchMgrXML& frame, const std::vector<LogEntity>& entities, int sourceId,
                            int targetId);

}  // namespace configrequest
