/*
 * Writes one audit record as a header row, then a row per parameter, then a row per argument of
 * each parameter, all on the thread's connection. The rows sit under one savepoint, so a failure
 * at any row removes the rows already written without ending the surrounding transaction. run
 * wraps every insert with a test hook that can return a forced non-zero result before the
 * statement runs. evAuditArgumentText turns one argument into the text stored for it.
 */
#include "host/audit/EvAuditTrail.h"

#include "db/DbConnection.h"
#include "managers/ForcedResults.h"

namespace {

using archdb::DbValue;

// `table` names the table the statement inserts into: a test may force the insert's result through
// managers::forceResult ("EvAuditTrail::insert <table>").
int run(archdb::Connection& conn, const char* table, const char* sql, const std::vector<DbValue>& binds,
        std::string& error) {
    // The hook's name is the table's, for example "EvAuditTrail::insert EvAuditArguments".
    const std::string operation = std::string("EvAuditTrail::insert ") + table;
    // A forced result of zero does not short-circuit, so the real insert still runs.
    if (int forced; managers::forcedResult(operation.c_str(), forced) && forced != 0) {
        error = "Forced failure of the insert into " + std::string(table);
        return forced;
    }
    // An INSERT returns no rows; the vector only satisfies query's signature.
    std::vector<archdb::DbRow> rows;
    return archdb::query(conn, sql, binds, rows, error);
}

int writeRows(archdb::Connection& conn, const EvAuditEntry& entry, std::int64_t& auditId,
              std::string& error) {
    // operationId is bound as unsigned 32-bit, so -1 is stored as 4294967295.
    int rc =
        run(conn, "EvAuditRecords",
            "INSERT INTO EvAuditRecords (operationId, userId, entityType, entityId, writtenAt) "
            "VALUES (?, ?, ?, ?, GETDATE())",
            {DbValue::integer(static_cast<std::uint32_t>(entry.operationId)), DbValue::integer(entry.userId),
             DbValue::integer(entry.entityType), DbValue::integer(entry.entityId)},
            error);
    if (rc != 0) return rc;
    // The record's id is read immediately after its own insert and before any parameter insert
    // changes the connection's last rowid.
    auditId = sqlite3_last_insert_rowid(conn.handle());
    for (std::size_t p = 0; p < entry.parameters.size(); ++p) {
        const EvAuditParameter& param = entry.parameters[p];
        // paramOrder is 1-based: the first parameter is stored as 1.
        const auto order = static_cast<std::int64_t>(p + 1);
        rc = run(
            conn, "EvAuditParams",
            "INSERT INTO EvAuditParams (auditId, paramOrder, messageId, oldValue, newValue, value1, value2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {DbValue::integer(auditId), DbValue::integer(order),
             DbValue::integer(static_cast<std::uint32_t>(param.messageId)), DbValue::text(param.oldValue),
             DbValue::text(param.newValue), DbValue::integer(param.value1), DbValue::integer(param.value2)},
            error);
        if (rc != 0) return rc;
        // A parameter with null arguments writes no argument rows.
        if (!param.arguments) continue;
        for (std::size_t a = 0; a < param.arguments->GetCount(); ++a) {
            rc = run(conn, "EvAuditArguments",
                     "INSERT INTO EvAuditArguments (auditId, paramOrder, argOrder, typeTag, value) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {DbValue::integer(auditId), DbValue::integer(order),
                      DbValue::integer(static_cast<std::int64_t>(a + 1)),
                      DbValue::integer(param.arguments->GetType(a)),
                      DbValue::text(evAuditArgumentText(*param.arguments, a))},
                     error);
            if (rc != 0) return rc;
        }
    }
    return 0;
}

}  // namespace

// Types not listed give empty text, while the type tag column still records the kind.
std::string evAuditArgumentText(const ArgumentInfo& arguments, std::size_t index) {
    switch (arguments.GetType(index)) {
        case EV_ARG_STRING:
            return arguments.GetText(index);
        case EV_ARG_INT:
        case EV_ARG_LONG:
        case EV_ARG_LONGLONG:
            // Signed types go through GetSigned, so -5 is stored as "-5".
            return std::to_string(arguments.GetSigned(index));
        case EV_ARG_UINT:
        case EV_ARG_ULONG:
        case EV_ARG_ULONGLONG:
            return std::to_string(arguments.GetUnsigned(index));
        default:
            return std::string();
    }
}

int evWriteAudit(const EvAuditEntry& entry, std::int64_t& auditId, std::string& error) {
    int code = 0;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    // Without a connection, threadConnection's code is returned and auditId is left untouched.
    if (!conn) return code;
    // A savepoint keeps the record whole inside or outside the thread's open transaction.
    int rc = conn->exec("SAVEPOINT evAuditRecord", &error);
    if (rc != 0) return rc;
    rc = writeRows(*conn, entry, auditId, error);
    if (rc != 0) {
        // The error pointer is null here, so the failed insert's message in `error` is kept and
        // its code is returned whatever the rollback gives.
        conn->exec("ROLLBACK TO evAuditRecord; RELEASE evAuditRecord", nullptr);
        return rc;
    }
    // auditId is already set at this point, even if the release fails.
    return conn->exec("RELEASE evAuditRecord", &error);
}
