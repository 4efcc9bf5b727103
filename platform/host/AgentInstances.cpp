/*
 * Keeps cluster types and cloud app instance types in two process-wide tables keyed by instance
 * id. The static setters and removers fill these tables, and the getters read them by the object's
 * own instance id through readType.
 */
#include "host/AgentInstances.h"

#include "host/StandInTable.h"

namespace {

StandInTable<int, int>& clusterTypes() {
    static StandInTable<int, int> table;
    return table;
}

StandInTable<int, int>& cloudAppTypes() {
    static StandInTable<int, int> table;
    return table;
}

// Returns 1 and leaves type untouched when the instance has no record; returns 0 after writing it.
int readType(const StandInTable<int, int>& table, int instanceId, int& type) {
    auto found = table.find(instanceId);
    if (!found) return 1;
    type = *found;
    return 0;
}

}  // namespace

int DistributedClusterInstance::getClusterType(int& clusterType) const {
    return readType(clusterTypes(), m_instanceId, clusterType);
}

void DistributedClusterInstance::setClusterType(int instanceId, int clusterType) {
    clusterTypes().put(instanceId, clusterType);
}

void DistributedClusterInstance::removeClusterType(int instanceId) { clusterTypes().remove(instanceId); }

int CloudAppsInstance::getInstanceType(int& instanceType) const {
    return readType(cloudAppTypes(), m_instanceId, instanceType);
}

void CloudAppsInstance::setInstanceType(int instanceId, int instanceType) {
    cloudAppTypes().put(instanceId, instanceType);
}

void CloudAppsInstance::removeInstanceType(int instanceId) { cloudAppTypes().remove(instanceId); }
