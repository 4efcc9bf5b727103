/*
 * Runs statements on the calling thread's connection. query fetches that connection and passes the
 * work on; execute is query with its rows discarded.
 */
#include "host/settings/HostTableAccess.h"

#include "db/DbConnection.h"

namespace hostdb {

int query(const std::string& sql, const std::vector<archdb::DbValue>& binds, std::vector<archdb::DbRow>& rows,
          std::string& error) {
    int code = 0;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    // Without a connection, threadConnection's code is returned as it stands.
    if (!conn) return code;
    return archdb::query(*conn, sql, binds, rows, error);
}

int execute(const std::string& sql, const std::vector<archdb::DbValue>& binds, std::string& error) {
    std::vector<archdb::DbRow> rows;
    return query(sql, binds, rows, error);
}

}  // namespace hostdb
