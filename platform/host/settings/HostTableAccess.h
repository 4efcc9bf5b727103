// Reads and writes of the host's own tables (settings, security) on the calling thread's connection, so
// that they see, and join, the thread's open transaction like every other statement of the thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/DbConnection.h"
#include "db/DbValue.h"

namespace hostdb {

// Runs one statement with bound values and collects its rows. 0, or an SQLite code with `error` set.
int query(const std::string& sql, const std::vector<archdb::DbValue>& binds, std::vector<archdb::DbRow>& rows,
          std::string& error);

// Runs one statement with bound values and hands each row to `onRow` as archdb::forEachRow does.
template <class OnRow>
int forEachRow(const std::string& sql, const std::vector<archdb::DbValue>& binds, OnRow&& onRow,
               std::string& error) {
    int code = 0;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return code;
    return archdb::forEachRow(*conn, sql, binds, std::forward<OnRow>(onRow), error);
}

// Runs one statement that returns no rows.
int execute(const std::string& sql, const std::vector<archdb::DbValue>& binds, std::string& error);

}  // namespace hostdb
