#include "managers/MMEntityActionDB.h"

#include <string>
#include <vector>

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMEntityAction (EntityType INTEGER NOT NULL, EntityId INTEGER NOT NULL, "
    "ActionType INTEGER NOT NULL, Value1 INTEGER, Value2 INTEGER)");
}  // namespace

int MMEntityActionDB::getEntityActionValues(long long entityId, int entityType, int action, long long& first,
                                            long long& second) {
    int forced = 0;
    if (managers::forcedResult("MMEntityActionDB::getEntityActionValues", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(
        "SELECT Value1, Value2 FROM MMEntityAction WHERE EntityId = ? AND EntityType = ? AND ActionType = ? "
        "LIMIT 1",
        {archdb::DbValue::integer(entityId), archdb::DbValue::integer(entityType),
         archdb::DbValue::integer(action)},
        rows, error);
    if (rc != 0) return rc;
    if (rows.empty()) return 100;
    if (!rows[0][0].isNull()) first = rows[0][0].asInt();
    if (!rows[0][1].isNull()) second = rows[0][1].asInt();
    return 0;
}
