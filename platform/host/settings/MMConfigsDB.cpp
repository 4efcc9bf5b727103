#include "host/settings/MMConfigsDB.h"

#include <climits>

#include "host/settings/HostTableAccess.h"

namespace {
// A parameter that cannot be read: no row, no integer, or a database failure.
constexpr int kNotRead = 1;
}  // namespace

int MMConfigsDB::getConfigParamValue(const char* name, int& value, DBtran*) {
    if (!name) return kNotRead;
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query("SELECT value FROM settingsConfigParam WHERE name = ?",
                           {archdb::DbValue::text(name)}, rows, error);
    if (rc != 0) return rc;
    if (rows.empty() || rows[0][0].type != archdb::DbValue::Type::Int) return kNotRead;
    long long v = rows[0][0].i;
    if (v < INT_MIN || v > INT_MAX) return kNotRead;
    value = static_cast<int>(v);
    return 0;
}
