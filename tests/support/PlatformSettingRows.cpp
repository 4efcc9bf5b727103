/*
 * Writes and deletes settingsPlatformInfo rows keyed by focus, section and name, each through run
 * with bound values. An empty focus stands for TWPI_Focus::getFocus().
 */
#include "PlatformSettingRows.h"

#include <gtest/gtest.h>

#include <vector>

#include "db/DbConnection.h"
#include "host/settings/TWPlatformInfo.h"

namespace {

// Values are bound, so a path or key holding a quote stays one value.
void run(const std::string& sql, const std::vector<archdb::DbValue>& binds) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    // ASSERT_ returns only from run, so the caller goes on after a failed statement, with the
    // failure recorded.
    ASSERT_NE(conn, nullptr) << error;
    std::vector<archdb::DbRow> rows;
    ASSERT_EQ(archdb::query(*conn, sql, binds, rows, error), 0) << error << " in " << sql;
}

std::string focusOr(const std::string& focus) { return focus.empty() ? TWPI_Focus::getFocus() : focus; }

}  // namespace

void putPlatformSetting(const std::string& section, const std::string& name, const std::string& value,
                        const std::string& focus) {
    // INSERT OR REPLACE replaces a row that conflicts on a unique key instead of failing.
    run("INSERT OR REPLACE INTO settingsPlatformInfo (focus, section, name, value) VALUES (?, ?, ?, ?)",
        {archdb::DbValue::text(focusOr(focus)), archdb::DbValue::text(section), archdb::DbValue::text(name),
         archdb::DbValue::text(value)});
}

void removePlatformSetting(const std::string& section, const std::string& name, const std::string& focus) {
    // Deleting a row that does not exist is not an error.
    run("DELETE FROM settingsPlatformInfo WHERE focus = ? AND section = ? AND name = ?",
        {archdb::DbValue::text(focusOr(focus)), archdb::DbValue::text(section), archdb::DbValue::text(name)});
}
