#include "db/DbConnection.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

namespace archdb {
namespace {

std::mutex g_pathMutex;
std::string g_path;
unsigned g_generation = 0;

std::vector<std::string>& platformTables() {
    static std::vector<std::string> tables;
    return tables;
}

struct ThreadConn {
    std::unique_ptr<Connection> conn;
    unsigned generation = 0;
};
thread_local ThreadConn t_conn;

// SQL Server functions that the system's conditions use.
void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(ms));
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // LEN ignores trailing blanks.
    const unsigned char* s = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && s[n - 1] == ' ') --n;
    sqlite3_result_int(ctx, n);
}

int openConnection(const std::string& path, std::unique_ptr<Connection>& out, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 30000);
    out = std::make_unique<Connection>(db, path);
    rc = out->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;", &error);
    if (rc != SQLITE_OK) return rc;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "ISNULL", 2, flags, nullptr, fnIsNull, nullptr, nullptr);
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "LEN", 1, flags, nullptr, fnLen, nullptr, nullptr);
    return SQLITE_OK;
}

const char* sqlType(char letter) {
    switch (letter) {
        case 'i':
        case 'b':
        case 'x':
            return "INTEGER";
        case 'f':
            return "REAL";
        default:
            return "TEXT COLLATE NOCASE";
    }
}

}  // namespace

Connection::~Connection() {
    for (auto& [sql, c] : m_cache) sqlite3_finalize(c.stmt);
    for (auto& [stmt, unused] : m_uncached) sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

int Connection::acquire(const std::string& sql, sqlite3_stmt** stmt, std::string& error) {
    auto range = m_cache.equal_range(sql);
    for (auto it = range.first; it != range.second; ++it) {
        if (!it->second.inUse) {
            it->second.inUse = true;
            *stmt = it->second.stmt;
            return SQLITE_OK;
        }
    }
    int rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        *stmt = nullptr;
        return rc;
    }
    // Keep a few statements per text; a deeper nesting of the same text runs uncached.
    if (m_cache.count(sql) < 4)
        m_cache.emplace(sql, Cached{*stmt, true});
    else
        m_uncached.emplace(*stmt, true);
    return SQLITE_OK;
}

void Connection::release(sqlite3_stmt* stmt) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    auto un = m_uncached.find(stmt);
    if (un != m_uncached.end()) {
        sqlite3_finalize(stmt);
        m_uncached.erase(un);
        return;
    }
    const char* sql = sqlite3_sql(stmt);
    auto range = m_cache.equal_range(sql ? sql : "");
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.stmt == stmt) it->second.inUse = false;
}

int Connection::exec(const std::string& sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

std::string tableDdl(const TableDecl& table) {
    std::string ddl = std::string("CREATE TABLE IF NOT EXISTS \"") + table.objectName + "\" (";
    for (size_t i = 0; i < table.columnCount; ++i) {
        const ColumnDesc& c = table.columns[i];
        if (i) ddl += ", ";
        ddl += '"';
        ddl += c.name;
        ddl += "\" ";
        if (table.serialColumn && *table.serialColumn && std::string(table.serialColumn) == c.name)
            ddl += "INTEGER PRIMARY KEY";
        else
            ddl += sqlType(c.letter);
    }
    ddl += ")";
    return ddl;
}

void declarePlatformTable(const std::string& ddl) { platformTables().push_back(ddl); }

int openDatabase(const std::string& path, const std::vector<TableDecl>& tables, std::string* error) {
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        g_path = path;
        ++g_generation;
    }
    int code = 0;
    std::string err;
    Connection* conn = threadConnection(code, err);
    if (!conn) {
        if (error) *error = err;
        return code;
    }
    // Bound tables first, so that a platform declaration never shapes a table a binding owns.
    std::string script = "BEGIN;";
    for (const auto& t : tables) script += tableDdl(t) + ";";
    for (const auto& ddl : platformTables()) script += ddl + ";";
    script += "COMMIT;";
    int rc = conn->exec(script, error);
    if (rc != SQLITE_OK) conn->exec("ROLLBACK", nullptr);
    return rc;
}

std::string databasePath() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_path;
}

Connection* threadConnection(int& code, std::string& error) {
    std::string path;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        path = g_path;
        generation = g_generation;
    }
    if (t_conn.conn && t_conn.generation == generation) return t_conn.conn.get();
    t_conn.conn.reset();
    if (path.empty()) {
        code = SQLITE_CANTOPEN;
        error = "no database is open";
        return nullptr;
    }
    code = openConnection(path, t_conn.conn, error);
    if (code != SQLITE_OK) {
        t_conn.conn.reset();
        return nullptr;
    }
    t_conn.generation = generation;
    return t_conn.conn.get();
}

void closeThreadConnection() { t_conn.conn.reset(); }

int bindValue(sqlite3_stmt* stmt, int index, const DbValue& v) {
    switch (v.type) {
        case DbValue::Type::Null:
            return sqlite3_bind_null(stmt, index);
        case DbValue::Type::Int:
            return sqlite3_bind_int64(stmt, index, v.i);
        case DbValue::Type::Real:
            return sqlite3_bind_double(stmt, index, v.d);
        case DbValue::Type::Text:
            return sqlite3_bind_text(stmt, index, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

DbValue columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return DbValue::integer(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT:
            return DbValue::real(sqlite3_column_double(stmt, column));
        case SQLITE_NULL:
            return DbValue::null();
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return DbValue::text(std::string(t ? t : "", sqlite3_column_bytes(stmt, column)));
        }
    }
}

int query(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds,
          std::vector<DbRow>& rows, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = conn.acquire(sql, &stmt, error);
    if (rc != SQLITE_OK) return rc;
    for (size_t i = 0; i < binds.size() && rc == SQLITE_OK; ++i)
        rc = bindValue(stmt, static_cast<int>(i + 1), binds[i]);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        DbRow row;
        int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) row.push_back(columnValue(stmt, c));
        rows.push_back(std::move(row));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) error = sqlite3_errmsg(conn.handle());
    conn.release(stmt);
    return rc;
}

}  // namespace archdb
