/*
 * Keeps the endpoint protection's storage policy in table ERArchiveGroup, whose CHECK allows only
 * id 1, so writing row 1 with INSERT OR REPLACE overwrites the earlier policy rather than adding a
 * row.
 */
#include "managers/ERAppId.h"

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

namespace {
const archdb::PlatformTable erArchiveGroup(
    "CREATE TABLE IF NOT EXISTS ERArchiveGroup (id INTEGER PRIMARY KEY CHECK (id = 1), archGroupId INTEGER "
    "NOT "
    "NULL)");
}  // namespace

int ERAppId::setERArchiveGroup(int archGroupId, void*) {
    if (int forced; managers::forcedResult("ERAppId::setERArchiveGroup", forced)) return forced;
    std::string error;
    return hostdb::execute("INSERT OR REPLACE INTO ERArchiveGroup (id, archGroupId) VALUES (1, ?)",
                           {archdb::DbValue::integer(archGroupId)}, error);
}
