// The log storage policy of the instances and backup sets of listed subclients (the log items of a
// subclient reassociation).
#pragma once

#include <vector>

#include "core/EvArchMgrXML.h"

namespace configrequest {

// A subclient whose log data moves: its client, agent type, instance and backup set.
struct LogEntity {
    long long clientId = 0;
    long long appTypeId = 0;
    long long instanceId = 0;
    long long backupSetId = 0;
    long long subclientId = 0;
};

// Makes `targetId` the log storage policy of each instance (agent types 3, 22, 61, 80, 81, 104, 125, 135)
// and then each backup set (37, 62, 103) of the entities, once each, on the frame's transaction; other
// agent types are left alone. False, after logging why, when a change fails: the caller rolls back.
bool changeLogStoragePolicy(EvArchMgrXML& frame, const std::vector<LogEntity>& entities, int sourceId,
                            int targetId);

}  // namespace configrequest
