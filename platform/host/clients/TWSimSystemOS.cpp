/*
 * Looks up a simulated operating system by id in simOperatingSystem and, when found, copies its OS
 * id and name into the inherited fields. A failed read is logged through the event logger given at
 * construction and, like a missing row, returns 0.
 */
#include "host/clients/TWSimSystemOS.h"

#include <vector>

#include "db/ProcBodies.h"
#include "host/log/EvEvent.h"
#include "host/settings/HostTableAccess.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS simOperatingSystem (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, "
    "osId INTEGER NOT NULL DEFAULT 0)");
}  // namespace

// The option and focus are discarded. The logger is kept by reference, so it must outlive this
// object.
TWSimSystemOS::TWSimSystemOS(EvEvent& log, int, std::string) : m_log(log) {}

int TWSimSystemOS::lookupSystemOS(int simOperatingSystemId) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT osId, name FROM simOperatingSystem WHERE id = ?",
                      {archdb::DbValue::integer(simOperatingSystemId)}, rows, error) != 0) {
        m_log.Error("TWSimSystemOS::lookupSystemOS", "Reading operating system [%d] failed: %s",
                    simOperatingSystemId, error.c_str());
        return 0;
    }
    // On 0 the previous OS id and name stay as they were.
    if (rows.empty()) return 0;
    m_osId = static_cast<int>(rows[0][0].asInt());
    // A NULL name becomes empty text; osId is NOT NULL by the table's schema.
    m_name = rows[0][1].isNull() ? "" : rows[0][1].asText();
    return 1;
}
