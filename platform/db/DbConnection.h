// The embedded database: which file the process uses, one SQLite connection per thread, prepared
// statement cache, and schema creation from table declarations.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/ColumnDesc.h"
#include "db/DbValue.h"

class DBtran;

namespace archdb {

class Connection {
  public:
    Connection(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    // Expires when the connection is closed, so that holders of its statements never touch them after.
    std::weak_ptr<const int> lifeToken() const { return m_life; }
    const std::string& path() const { return m_path; }

    // A prepared statement for `sql`, from the cache when a free one is there.
    int acquire(const std::string& sql, sqlite3_stmt** stmt, std::string& error);
    void release(sqlite3_stmt* stmt);

    // Runs SQL without results (several statements allowed).
    int exec(const std::string& sql, std::string* error);

    // Transactions open on this connection, innermost last.
    std::vector<DBtran*> transactions;
    unsigned savepointCounter = 0;

  private:
    // The prepared statements of one SQL text that are not in use.
    struct Slot {
        std::vector<sqlite3_stmt*> free;
        int prepared = 0;
    };
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    sqlite3* m_db;
    std::string m_path;
    std::unordered_map<std::string, Slot> m_cache;
    std::unordered_map<sqlite3_stmt*, Slot*> m_slotOf;  // every cached statement, in use or not
    // The slot used last: a statement run again and again finds it without hashing its text.
    const std::string* m_lastSql = nullptr;
    Slot* m_lastSlot = nullptr;
};

// Makes `path` the process's database (created when missing) with the platform's own tables and the
// given declared tables. Every thread's next statement uses it. Returns 0 or an SQLite code.
int openDatabase(const std::string& path, const std::vector<TableDecl>& tables, std::string* error);
std::string databasePath();

// The calling thread's connection to the process's database, opened on first use.
Connection* threadConnection(int& code, std::string& error);

// Closes the calling thread's connection (its statements must be finished).
void closeThreadConnection();

// CREATE TABLE text of a declaration.
std::string tableDdl(const TableDecl& table);

// Tables that only the platform's procedure and cursor bodies use, declared by those bodies.
void declarePlatformTable(const std::string& ddl);

// Binds `v` to parameter `index` (1-based).
int bindValue(sqlite3_stmt* stmt, int index, const DbValue& v);
DbValue columnValue(sqlite3_stmt* stmt, int column);

// Runs a query with bound values and collects its rows.
int query(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds,
          std::vector<DbRow>& rows, std::string& error);

}  // namespace archdb
