#include "db/bodies/BodySupport.h"

#include <sqlite3.h>

#include <atomic>
#include <ctime>

#include "db/DbConnection.h"
#include "db/bodies/SummaryXml.h"
#include "xml/XJMessageBase.h"

namespace archdb {

SqlBody::SqlBody(const char* objectName, size_t inputCount, std::string sql) {
    registerBody(objectName, [objectName, inputCount, sql = std::move(sql)](BodyCall& call) {
        if (int rc = checkInputCount(call, objectName, inputCount)) return rc;
        return run(call, sql, call.inputs, &call.rows);
    });
}

int64_t intInput(const BodyCall& call, size_t index) {
    return index < call.inputs.size() ? call.inputs[index].asInt() : 0;
}

std::string textInput(const BodyCall& call, size_t index) {
    return index < call.inputs.size() && !call.inputs[index].isNull() ? call.inputs[index].asText()
                                                                      : std::string();
}

int run(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, std::vector<DbRow>* rows) {
    std::vector<DbRow> ignored;
    return query(call.conn, sql, binds, rows ? *rows : ignored, call.error);
}

int scalar(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, DbValue& value,
           DbValue fallback) {
    std::vector<DbRow> rows;
    int rc = run(call, sql, binds, &rows);
    if (rc != 0) return rc;
    value = rows.empty() || rows[0].empty() ? std::move(fallback) : rows[0][0];
    return 0;
}

int64_t lastInsertId(BodyCall& call) { return sqlite3_last_insert_rowid(call.conn.handle()); }

int bodyFailure(BodyCall& call, std::string text) {
    call.error = std::move(text);
    return SQLITE_ERROR;
}

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

BodyUnit::BodyUnit(BodyCall& call) : m_call(call) {
    static std::atomic<unsigned> counter{0};
    m_name = "body_unit_" + std::to_string(++counter);
}

BodyUnit::~BodyUnit() {
    if (!m_open) return;
    m_call.conn.exec("ROLLBACK TO " + m_name, nullptr);
    m_call.conn.exec("RELEASE " + m_name, nullptr);
}

int BodyUnit::begin() {
    int rc = m_call.conn.exec("SAVEPOINT " + m_name, &m_call.error);
    m_open = rc == 0;
    return rc;
}

int BodyUnit::commit() {
    int rc = m_call.conn.exec("RELEASE " + m_name, &m_call.error);
    if (rc == 0) m_open = false;
    return rc;
}

std::string userMaySee(int userParam, std::initializer_list<std::pair<int, const char*>> entities) {
    const std::string user = "?" + std::to_string(userParam);
    std::string condition = "(EXISTS (SELECT 1 FROM secAdministrator WHERE userId = " + user + ")";
    for (const auto& [type, idExpr] : entities)
        condition += " OR EXISTS (SELECT 1 FROM secEntityRight WHERE userId = " + user +
                     " AND entityType = " + std::to_string(type) + " AND entityId = " + idExpr + ")";
    return condition + ")";
}

int answerMessage(BodyCall& call, const XJMessageBase& message) {
    std::string text;
    if (int rc = message.serialize(text, false, &call.error)) return rc;
    call.rows.push_back({DbValue::text(std::move(text))});
    return 0;
}

std::string fitted(const std::string& text, size_t size) {
    return text.size() < size ? text : text.substr(0, size ? size - 1 : 0);
}

}  // namespace archdb
