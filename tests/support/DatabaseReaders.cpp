/*
 * Reads what is in the test database back as text, so tests can compare it whole. queryDbRows runs
 * a query on the calling thread's connection and reports failures through GoogleTest without
 * stopping the test. queryRows flattens each row into one line. databaseRows dumps every user
 * table except the audit and alert tables. auditRecords rebuilds each audit record from three
 * tables, with one query per record and one per parameter.
 */
#include "DatabaseReaders.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "db/DbConnection.h"

std::vector<archdb::DbRow> queryDbRows(const std::string& sql) {
    int code = 0;
    std::string error;
    std::vector<archdb::DbRow> result;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    // Without a connection the failure is recorded and an empty vector is returned, so the caller
    // carries on with no rows.
    if (!conn) {
        ADD_FAILURE() << error;
        return result;
    }
    // The test is marked failed, but result is still returned to the caller.
    if (archdb::query(*conn, sql, {}, result, error) != 0) ADD_FAILURE() << error << " in " << sql;
    return result;
}

std::vector<std::string> queryRows(const std::string& sql) {
    std::vector<std::string> out;
    for (const archdb::DbRow& row : queryDbRows(sql)) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? "|" : "") + (row[i].isNull() ? std::string("NULL") : row[i].asText());
        out.push_back(line);
    }
    return out;
}

std::string databaseRows() {
    std::string all;
    // The excluded tables change with each request; ordering by name keeps the dump stable from
    // run to run.
    for (const std::string& table : queryRows(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT "
             "IN ('EvAlerts', 'EvAuditRecords', 'EvAuditParams', 'EvAuditArguments') ORDER BY name")) {
        all += "[" + table + "]\n";
        // Each table name is put in double quotes, so a name that is an SQL keyword still reads.
        for (const std::string& row : queryRows("SELECT * FROM \"" + table + "\" ORDER BY rowid"))
            all += row + "\n";
    }
    return all;
}

std::vector<std::string> auditRecords(bool withTypeTags) {
    std::vector<std::string> out;
    for (const archdb::DbRow& record : queryDbRows(
             "SELECT id, operationId, userId, entityType, entityId FROM EvAuditRecords ORDER BY id")) {
        char head[128];
        // Example: operation 0x10, user 1, entity type 3 and entity id 9 give "0x10 1 3/9:".
        std::snprintf(head, sizeof head, "0x%llx %lld %lld/%lld:", static_cast<long long>(record[1].asInt()),
                      static_cast<long long>(record[2].asInt()), static_cast<long long>(record[3].asInt()),
                      static_cast<long long>(record[4].asInt()));
        std::string line = head;
        for (const archdb::DbRow& param : queryDbRows(
                 "SELECT paramOrder, messageId FROM EvAuditParams WHERE auditId = " + record[0].asText() +
                 " ORDER BY paramOrder")) {
            char id[32];
            std::snprintf(id, sizeof id, " 0x%llx(", static_cast<long long>(param[1].asInt()));
            std::string args;
            for (const std::string& arg :
                 queryRows(std::string(withTypeTags ? "SELECT typeTag || ':' || value" : "SELECT value") +
                           " FROM EvAuditArguments WHERE auditId = " + record[0].asText() +
                           " AND paramOrder = " + param[0].asText() + " ORDER BY argOrder"))
                args += (args.empty() ? "" : "|") + arg;
            line += id + args + ")";
        }
        out.push_back(line);
    }
    return out;
}
