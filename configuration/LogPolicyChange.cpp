// The log data of listed subclients of database agents moves with their instance or backup set: the
// target becomes the log storage policy of each instance (of the instance-level agent types) and of each
// backup set (of the backup-set-level types), instances first. Both are written in the request's
// transaction, so a failure of either is undone as a whole by the caller's rollback.
#include "configuration/LogPolicyChange.h"

#include <algorithm>
#include <vector>

#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "core/util/IsOneOf.h"

namespace configrequest {

bool changeLogStoragePolicy(EvArchMgrXML& frame, const std::vector<LogEntity>& entities, int sourceId,
                            int targetId) {
    static constexpr const char* kTag = "setArchiveGroup";
    std::vector<LogEntity> instances, backupSets;
    for (const LogEntity& e : entities) {
        if (isOneOf<long long>(e.appTypeId, {3, 22, 61, 80, 81, 104, 125, 135})) {
            if (std::any_of(instances.begin(), instances.end(),
                            [&](const LogEntity& i) { return i.instanceId == e.instanceId; }))
                continue;
            frame.m_event.DebugLvl(
                4, kTag,
                "Performing Reassociation of Log storage policy for instance [%d]. From SP: "
                "[%d], To SP: [%d]",
                static_cast<int>(e.instanceId), sourceId, targetId);
            instances.push_back(e);
        } else if (isOneOf<long long>(e.appTypeId, {37, 62, 103})) {
            if (std::none_of(backupSets.begin(), backupSets.end(),
                             [&](const LogEntity& b) { return b.backupSetId == e.backupSetId; }))
                backupSets.push_back(e);
        }
    }
    if (!instances.empty()) {
        LibConfigInstanceProp properties(0, frame.m_tran);
        for (const LogEntity& e : instances) {
            if (properties.setInstanceLogStoragePolicy(e.clientId, e.appTypeId, e.instanceId, targetId) !=
                0) {
                frame.m_event.Error(kTag,
                                    "Unable to modify Log Storage Policy, error returned from "
                                    "LibConfigInstanceProp::setInstanceProperties.");
                return false;
            }
        }
    }
    if (!backupSets.empty()) {
        LibConfigBackupSetProp properties(0, frame.m_tran);
        for (const LogEntity& e : backupSets) {
            if (properties.setBackupSetLogStoragePolicy(e.clientId, e.appTypeId, e.instanceId, e.backupSetId,
                                                        targetId) != 0) {
                frame.m_event.Error(kTag,
                                    "Unable to modify Log Storage Policy, error returned from "
                                    "LibConfigBackupSetProp::handleSetBackupsetPropertiesRequest.");
                return false;
            }
        }
    }
    return true;
}

}  // namespace configrequest
