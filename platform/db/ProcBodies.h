// Stored procedures and cursor batches are bodies of the database server. Here each one is a stand-in
// registered under its object name: it receives the typed inputs and the thread's connection and
// returns its rows in the binding's column order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "db/DbValue.h"

namespace archdb {

struct BodyCall {
    Connection& conn;
    const std::vector<DbValue>& inputs;
    std::vector<DbRow>& rows;
    std::string& error;
};

// Returns 0 or an error code (its text in call.error).
using ProcBody = std::function<int(BodyCall& call)>;

void registerBody(const std::string& objectName, ProcBody body);
// A body that is one SQLite query, the inputs bound to its ? places in order.
void registerSqlBody(const std::string& objectName, std::string sql);
const ProcBody* findBody(const std::string& objectName);

// Registers at load time of the platform library, from a body's own source file.
struct BodyRegistrar {
    BodyRegistrar(const char* objectName, ProcBody body) { registerBody(objectName, std::move(body)); }
    BodyRegistrar(const char* objectName, const char* sql) { registerSqlBody(objectName, sql); }
};

// Declares a table that only bodies read, at load time.
struct PlatformTable {
    explicit PlatformTable(const char* ddl) { declarePlatformTable(ddl); }
};

}  // namespace archdb
