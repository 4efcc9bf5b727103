/*
 * Implements the helpers the procedure bodies share, on top of query and SQLite. Each helper runs
 * on call.conn and leaves any error text in call.error, so they compose: SqlBody wraps
 * expectInputs and run in a registered closure, scalar narrows run to one number, and AtomicWrites
 * brackets a body's writes in a savepoint. visibleTo and visibleToAny only build SQL text; the
 * caller binds the user id at the ?N they name.
 */
#include "db/bodies/BodySupport.h"

#include <sqlite3.h>

#include <ctime>

#include "db/bodies/SummaryXml.h"
#include "xml/XJMessageBase.h"

namespace archdb::body {

SqlBody::SqlBody(const char* objectName, size_t inputCount, std::string sql) {
    // objectName is captured as a pointer and the SQL is moved into the closure; every input is
    // bound in order.
    registerBody(objectName, [objectName, inputCount, sql = std::move(sql)](BodyCall& call) {
        if (int rc = expectInputs(call, objectName, inputCount)) return rc;
        return run(call, sql, call.inputs, &call.rows);
    });
}

int64_t intInput(const BodyCall& call, size_t index) {
    return index < call.inputs.size() ? call.inputs[index].asInt() : 0;
}

std::string textInput(const BodyCall& call, size_t index) {
    return index < call.inputs.size() ? call.inputs[index].asText() : std::string();
}

int expectInputs(BodyCall& call, const char* procedure, size_t count) {
    return checkInputCount(call, procedure, count);
}

int run(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, std::vector<DbRow>* rows) {
    std::vector<DbRow> ignored;
    return query(call.conn, sql, binds, rows ? *rows : ignored, call.error);
}

int scalar(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, int64_t& value,
           int64_t otherwise) {
    std::vector<DbRow> rows;
    int rc = run(call, sql, binds, &rows);
    // A failure, no row, an empty row or a NULL first value all give otherwise; rc still tells a
    // failure apart.
    value =
        rc == 0 && !rows.empty() && !rows[0].empty() && !rows[0][0].isNull() ? rows[0][0].asInt() : otherwise;
    return rc;
}

int64_t lastInsertId(const BodyCall& call) { return sqlite3_last_insert_rowid(call.conn.handle()); }

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t changedRows(const BodyCall& call) { return sqlite3_changes64(call.conn.handle()); }

int refuse(BodyCall& call, std::string text) {
    call.error = std::move(text);
    call.rows.clear();
    return SQLITE_CONSTRAINT;
}

AtomicWrites::AtomicWrites(BodyCall& call) : m_call(call) {
    m_status = call.conn.exec("SAVEPOINT procedure_body", &call.error);
    // Open only when the savepoint exists, so after a failed start the destructor neither rolls
    // back nor releases.
    m_open = m_status == SQLITE_OK;
}

AtomicWrites::~AtomicWrites() {
    if (m_open) m_call.conn.exec("ROLLBACK TO procedure_body; RELEASE procedure_body", nullptr);
}

int AtomicWrites::commit() {
    if (!m_open) return m_status;
    // Cleared before RELEASE, so even if RELEASE fails the destructor will not roll back.
    m_open = false;
    return m_call.conn.exec("RELEASE procedure_body", &m_call.error);
}

std::string visibleTo(int userParam, int entityType, const std::string& idExpr) {
    // For userParam 3, entityType 5 and idExpr A.clientId, both subqueries test userId = ?3, and
    // the second adds entityType = 5 AND entityId = A.clientId.
    const std::string user = "?" + std::to_string(userParam);
    return "(EXISTS (SELECT 1 FROM secAdministrator WHERE userId = " + user +
           ") OR EXISTS (SELECT 1 FROM secEntityRight WHERE userId = " + user +
           " AND entityType = " + std::to_string(entityType) + " AND entityId = " + idExpr + "))";
}

std::string visibleToAny(int userParam, const std::vector<std::pair<int, std::string>>& entities) {
    std::string condition;
    for (const auto& [type, idExpr] : entities)
        condition += (condition.empty() ? "(" : " OR ") + visibleTo(userParam, type, idExpr);
    return condition + ")";
}

int answerMessage(BodyCall& call, const XJMessageBase& message) {
    std::string text;
    if (int rc = message.serialize(text, false, &call.error)) return rc;
    call.rows.push_back({DbValue::text(std::move(text))});
    return 0;
}

}  // namespace archdb::body
