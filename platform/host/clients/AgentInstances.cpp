/*
 * Reads the type an agent instance was configured as from its table through one shared helper. The
 * helper returns 1 for a missing row, a non-integer value, or a value outside int range, and
 * leaves the output untouched in those cases.
 */
#include "host/clients/AgentInstances.h"

#include <climits>

#include "host/settings/HostTableAccess.h"

namespace {

constexpr int kUnknownInstance = 1;

// `sql` selects the one type column of the instance's row.
int readType(const char* sql, int instanceId, int& type) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(sql, {archdb::DbValue::integer(instanceId)}, rows, error);
    if (rc != 0) return rc;
    // Only an integer cell counts, so NULL or text reads as an unknown instance.
    if (rows.empty() || rows[0][0].type != archdb::DbValue::Type::Int) return kUnknownInstance;
    const long long value = rows[0][0].i;
    // Range is checked before narrowing, so 3000000000 is refused rather than truncated.
    if (value < INT_MIN || value > INT_MAX) return kUnknownInstance;
    type = static_cast<int>(value);
    return 0;
}

}  // namespace

int DistributedClusterInstance::getClusterType(int& clusterType) const {
    return readType("SELECT clusterType FROM distributedClusterInstance WHERE instanceId = ?", m_instanceId,
                    clusterType);
}

int CloudAppsInstance::getInstanceType(int& instanceType) const {
    return readType("SELECT instanceType FROM cloudAppsInstance WHERE instanceId = ?", m_instanceId,
                    instanceType);
}
