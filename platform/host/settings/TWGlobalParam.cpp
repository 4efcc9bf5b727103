/*
 * Reads one global parameter by name from settingsGlobalParam; the name matches regardless of case
 * because of the column's NOCASE collation.
 */
#include "host/settings/TWGlobalParam.h"

#include "host/settings/HostTableAccess.h"

int TWGlobalParam::getProperty(const char* name, std::string& value, DBtran*) {
    value.clear();
    if (!name) return kNotDefined;
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query("SELECT value FROM settingsGlobalParam WHERE name = ?",
                           {archdb::DbValue::text(name)}, rows, error);
    if (rc != 0) return rc;
    // A stored NULL counts as not defined, the same as a missing row.
    if (rows.empty() || rows[0][0].isNull()) return kNotDefined;
    value = rows[0][0].asText();
    return 0;
}
