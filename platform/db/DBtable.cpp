#include "db/DBtable.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Db/TWDBDataType.h"
#include "db/DbConnection.h"
#include "db/ProcBodies.h"
#include "db/RowCodec.h"
#include "db/SqlText.h"

using archdb::ColumnDesc;
using archdb::DbValue;

bool DBtable::b_newDBBase = true;
FXCriticalSection DBtable::DBCriticalSection;

namespace {

// Column lists and insert texts depend only on a family's descriptors; build them once per family.
struct LayoutTexts {
    std::string quotedColumns;  // "a", "b"
    std::string insertDisplay;
    std::string insertSql;
    std::vector<int> insertColumns;
    int serialIndex = -1;
};

const LayoutTexts& layoutTexts(const char* objectName, const ColumnDesc* cols, size_t n, const char* serial) {
    static std::mutex mutex;
    static std::unordered_map<const ColumnDesc*, std::unique_ptr<LayoutTexts>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[cols];
    if (slot) return *slot;
    auto t = std::make_unique<LayoutTexts>();
    std::string names, quoted, marks;
    for (size_t i = 0; i < n; ++i) {
        if (i) t->quotedColumns += ", ";
        t->quotedColumns += std::string("\"") + cols[i].name + "\"";
        if (serial && *serial && std::strcmp(serial, cols[i].name) == 0) {
            t->serialIndex = static_cast<int>(i);
            continue;
        }
        if (!t->insertColumns.empty()) {
            names += ", ";
            quoted += ", ";
            marks += ", ";
        }
        names += cols[i].name;
        quoted += std::string("\"") + cols[i].name + "\"";
        marks += "?";
        t->insertColumns.push_back(static_cast<int>(i));
    }
    t->insertDisplay = std::string("INSERT INTO ") + objectName + " (" + names + ") VALUES (" + marks + ")";
    t->insertSql = std::string("INSERT INTO \"") + objectName + "\" (" + quoted + ") VALUES (" + marks + ")";
    slot = std::move(t);
    return *slot;
}

DbValue boundValueOf(const TWDBDataTypeBase& v) {
    if (v.isNull()) return DbValue::null();
    if (auto* i = dynamic_cast<const TWDB_int*>(&v)) return DbValue::integer(i->value());
    if (auto* b = dynamic_cast<const TWDB_int64*>(&v)) return DbValue::integer(b->value());
    if (auto* f = dynamic_cast<const TWDB_float*>(&v)) return DbValue::real(f->value());
    if (auto* s = dynamic_cast<const TWDB_string*>(&v)) return DbValue::text(s->value());
    if (auto* t = dynamic_cast<const TWDB_datetime*>(&v)) {
        const TWTIMESTAMP_STRUCT& ts = t->value();
        DB_DATETIME d(
            tagTIMESTAMP_STRUCT{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction});
        return DbValue::text(archdb::dateTimeText(d));
    }
    return DbValue::null();
}

}  // namespace

struct DBtable::Cursor {
    archdb::Connection* conn = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::vector<archdb::DbRow> rows;  // a procedure's or cursor's result
    size_t next = 0;
    bool done = false;

    ~Cursor() {
        if (conn && stmt) conn->release(stmt);
    }
};

DBtable::DBtable(const char* objectName, int, DBtran* tran)
    : m_objectName(objectName ? objectName : ""), m_tran(tran) {}

DBtable::~DBtable() {
    closeCursor();
    if (m_registeredWith) m_registeredWith->removeObject(this);
}

void DBtable::closeCursor() { m_cursor.reset(); }

bool DBtable::rowIsOpen() const { return m_cursor && !m_cursor->done; }

int DBtable::fail(int code, std::string text) {
    m_errorCode = code;
    m_errorText = std::move(text);
    return code;
}

const char* DBtable::getErrorStr(int code) const {
    if (code == 0) return "";
    if (code == DB_NO_DATA) return "No data found";
    if (code != m_errorCode || m_errorText.empty()) m_errorText = sqlite3_errstr(code);
    return m_errorText.c_str();
}

void DBtable::setRowLayout(const ColumnDesc* columns, size_t count, void* row, std::vector<int> keyColumns) {
    m_columns = columns;
    m_columnCount = count;
    m_row = row;
    m_keyColumns = std::move(keyColumns);
}

void DBtable::clearRowLayout() {
    closeCursor();
    m_columns = nullptr;
    m_columnCount = 0;
    m_row = nullptr;
}

int DBtable::formatInto(const char* format, va_list ap, std::string& display, std::string& sql,
                        std::vector<DbValue>& binds) {
    archdb::SqlText text;
    std::string error;
    if (archdb::formatSql(format, ap, text, error) != 0) return fail(DB_ERR_LAYER, error);
    display = std::move(text.display);
    sql = std::move(text.sql);
    binds = std::move(text.binds);
    return 0;
}

int DBtable::setWhere(const char* format, ...) {
    closeCursor();
    va_list ap;
    va_start(ap, format);
    int rc = formatInto(format, ap, m_whereText, m_whereSql, m_whereBinds);
    va_end(ap);
    if (rc) m_whereText.clear(), m_whereSql.clear(), m_whereBinds.clear();
    return rc;
}

int DBtable::setCatWhere(const char* conjunction, const char* format, ...) {
    closeCursor();
    std::string display, sql;
    std::vector<DbValue> binds;
    va_list ap;
    va_start(ap, format);
    int rc = formatInto(format, ap, display, sql, binds);
    va_end(ap);
    if (rc) return rc;
    if (m_whereText.empty()) {
        m_whereText = display;
        m_whereSql = sql;
        m_whereBinds = std::move(binds);
        return 0;
    }
    std::string conj = conjunction ? conjunction : "AND";
    m_whereText += " " + conj + " " + display;
    m_whereSql = "(" + m_whereSql + ") " + conj + " (" + sql + ")";
    m_whereBinds.insert(m_whereBinds.end(), binds.begin(), binds.end());
    return 0;
}

void DBtable::setOrderBy(const char* orderBy) {
    closeCursor();
    m_orderBy = orderBy ? orderBy : "";
}

void DBtable::setTop(int top) {
    closeCursor();
    m_top = top;
}

void DBtable::resetClauses() {
    closeCursor();
    m_whereText.clear();
    m_whereSql.clear();
    m_whereBinds.clear();
    m_top = 0;
}

void DBtable::buildSelect(bool count, std::string& display, std::string& sql) const {
    display = "SELECT ";
    sql = "SELECT ";
    if (count) {
        display += "COUNT(*)";
        sql += "COUNT(*)";
    } else {
        if (m_top > 0) display += "TOP " + std::to_string(m_top) + " ";
        display += m_columnList;
        sql += m_columns ? layoutTexts(getTableName(), m_columns, m_columnCount, m_serialName).quotedColumns
                         : std::string("*");
    }
    display += std::string(" FROM ") + getTableName();
    sql += std::string(" FROM \"") + getTableName() + "\"";
    if (!m_whereText.empty()) {
        display += " WHERE " + m_whereText;
        sql += " WHERE " + archdb::toSqlite(m_whereSql);
    }
    if (!count && !m_orderBy.empty()) {
        display += " ORDER BY " + m_orderBy;
        sql += " ORDER BY " + m_orderBy;
    }
    if (!count && m_top > 0) sql += " LIMIT " + std::to_string(m_top);
}

int DBtable::runRowStatement(const std::string& display, const std::string& sql, std::vector<DbValue> binds) {
    closeCursor();
    m_statementText = display;
    m_executedSql = sql;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    auto cursor = std::make_unique<Cursor>();
    cursor->conn = conn;
    int rc = conn->acquire(sql, &cursor->stmt, error);
    if (rc != SQLITE_OK) return fail(rc, error);
    for (size_t i = 0; i < binds.size(); ++i) {
        rc = archdb::bindValue(cursor->stmt, static_cast<int>(i + 1), binds[i]);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(conn->handle()));
    }
    m_cursor = std::move(cursor);
    return 0;
}

int DBtable::runProcedure() {
    closeCursor();
    if (m_kind == DBKIND_CURSOR)
        m_statementText = m_formattedInputs;
    else if (m_boundInputs) {
        m_statementText = std::string("exec ") + getTableName();
        for (size_t i = 0; i < m_inputs.size(); ++i) m_statementText += i ? ", ?" : " ?";
    } else {
        m_statementText = std::string("exec ") + getTableName();
        if (!m_formattedInputs.empty()) m_statementText += " " + m_formattedInputs;
    }
    m_executedSql.clear();
    if (!m_inputError.empty()) return fail(DB_ERR_LAYER, m_inputError);
    const archdb::ProcBody* body = archdb::findBody(getTableName());
    if (!body) return fail(DB_ERR_LAYER, std::string("no database object named ") + getTableName());
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    auto cursor = std::make_unique<Cursor>();
    archdb::BodyCall call{*conn, m_inputs, cursor->rows, error};
    int rc = (*body)(call);
    if (rc != 0) return fail(rc, error.empty() ? std::string(getTableName()) + " failed" : error);
    m_cursor = std::move(cursor);
    return 0;
}

int DBtable::fetchRow(bool oneRow) {
    if (oneRow || !m_cursor) {
        if (!oneRow && m_cursor) {
        } else {
            int rc;
            if (m_kind == DBKIND_PROCEDURE || m_kind == DBKIND_CURSOR) {
                rc = runProcedure();
            } else {
                std::string display, sql;
                buildSelect(false, display, sql);
                rc = runRowStatement(display, sql, m_whereBinds);
            }
            if (rc) return rc;
        }
    }
    Cursor& c = *m_cursor;
    int result;
    if (c.done) {
        result = DB_NO_DATA;
    } else if (!c.stmt) {
        if (c.next >= c.rows.size()) {
            c.done = true;
            result = DB_NO_DATA;
        } else {
            const archdb::DbRow& row = c.rows[c.next++];
            if (m_row)
                for (size_t i = 0; i < m_columnCount && i < row.size(); ++i)
                    archdb::fillColumn(m_columns[i], m_row, row[i]);
            result = 0;
        }
    } else {
        int rc = sqlite3_step(c.stmt);
        if (rc == SQLITE_ROW) {
            if (m_row) {
                int n = std::min(static_cast<int>(m_columnCount), sqlite3_column_count(c.stmt));
                for (int i = 0; i < n; ++i) archdb::fillColumn(m_columns[i], m_row, c.stmt, i);
            }
            result = 0;
        } else if (rc == SQLITE_DONE) {
            c.done = true;
            result = DB_NO_DATA;
        } else {
            std::string error = sqlite3_errmsg(c.conn->handle());
            closeCursor();
            return fail(rc, error);
        }
    }
    if (oneRow) closeCursor();
    return result;
}

int getOneRow(DBtable* table, bool, int, int) { return table ? table->fetchRow(true) : DB_ERR_LAYER; }

int getNextRow(DBtable* table, int* fetchedFlag, int, int) {
    if (!table) return DB_ERR_LAYER;
    int rc = table->fetchRow(false);
    if (rc == 0 && fetchedFlag) *fetchedFlag = 1;
    return rc;
}

long long DBtable::getRowsInTable(int* code, bool) {
    std::string display, sql;
    buildSelect(true, display, sql);
    int rc = runRowStatement(display, sql, m_whereBinds);
    long long count = 0;
    if (rc == 0) {
        int step = sqlite3_step(m_cursor->stmt);
        if (step == SQLITE_ROW) {
            count = sqlite3_column_int64(m_cursor->stmt, 0);
            rc = count > 0 ? 0 : DB_NO_DATA;
        } else {
            rc = fail(step, sqlite3_errmsg(m_cursor->conn->handle()));
        }
        closeCursor();
    }
    if (code) *code = rc;
    return count;
}

int DBtable::keyCondition(std::string& display, std::string& sql, std::vector<DbValue>& binds) {
    if (!m_whereText.empty()) {
        display = m_whereText;
        sql = archdb::toSqlite(m_whereSql);
        binds = m_whereBinds;
        return 0;
    }
    // Without a condition the row struct's primary key selects the row; never every row of the table.
    if (m_keyColumns.empty() || !m_row)
        return fail(DB_ERR_LAYER,
                    std::string("no condition and no primary key to select rows of ") + getTableName());
    for (size_t k = 0; k < m_keyColumns.size(); ++k) {
        const ColumnDesc& c = m_columns[m_keyColumns[k]];
        if (k) display += " AND ", sql += " AND ";
        display += std::string(c.name) + " = ?";
        sql += std::string("\"") + c.name + "\" = ?";
        binds.push_back(archdb::columnOf(c, m_row));
    }
    return 0;
}

int DBtable::rowInsert(bool) {
    if (!m_columns || !m_row)
        return fail(DB_ERR_LAYER, std::string("no row to insert into ") + getTableName());
    const LayoutTexts& t = layoutTexts(getTableName(), m_columns, m_columnCount, m_serialName);
    closeCursor();
    m_statementText = t.insertDisplay;
    m_executedSql = t.insertSql;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    sqlite3_stmt* stmt = nullptr;
    int rc = conn->acquire(t.insertSql, &stmt, error);
    if (rc != SQLITE_OK) return fail(rc, error);
    for (size_t i = 0; i < t.insertColumns.size() && rc == SQLITE_OK; ++i)
        rc = archdb::bindColumn(m_columns[t.insertColumns[i]], m_row, stmt, static_cast<int>(i + 1));
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(conn->handle());
        conn->release(stmt);
        return fail(rc, error);
    }
    conn->release(stmt);
    if (t.serialIndex >= 0) {
        sqlite3_int64 id = sqlite3_last_insert_rowid(conn->handle());
        archdb::fillColumn(m_columns[t.serialIndex], m_row, DbValue::integer(id));
    }
    return 0;
}

int DBtable::rowUpdate(const char* format, ...) {
    std::string assignDisplay, assignSql;
    std::vector<DbValue> binds;
    va_list ap;
    va_start(ap, format);
    int rc = formatInto(format, ap, assignDisplay, assignSql, binds);
    va_end(ap);
    if (rc) return rc;
    std::string whereDisplay, whereSql;
    std::vector<DbValue> whereBinds;
    if ((rc = keyCondition(whereDisplay, whereSql, whereBinds))) return rc;
    binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
    std::string display =
        std::string("UPDATE ") + getTableName() + " SET " + assignDisplay + " WHERE " + whereDisplay;
    std::string sql = std::string("UPDATE \"") + getTableName() + "\" SET " + archdb::toSqlite(assignSql) +
                      " WHERE " + whereSql;
    if ((rc = runRowStatement(display, sql, std::move(binds)))) return rc;
    int step = sqlite3_step(m_cursor->stmt);
    rc = step == SQLITE_DONE ? 0 : fail(step, sqlite3_errmsg(m_cursor->conn->handle()));
    closeCursor();
    return rc;
}

int DBtable::rowDelete() {
    std::string whereDisplay, whereSql;
    std::vector<DbValue> binds;
    int rc = keyCondition(whereDisplay, whereSql, binds);
    if (rc) return rc;
    std::string display = std::string("DELETE FROM ") + getTableName() + " WHERE " + whereDisplay;
    std::string sql = std::string("DELETE FROM \"") + getTableName() + "\" WHERE " + whereSql;
    if ((rc = runRowStatement(display, sql, std::move(binds)))) return rc;
    int step = sqlite3_step(m_cursor->stmt);
    rc = step == SQLITE_DONE ? 0 : fail(step, sqlite3_errmsg(m_cursor->conn->handle()));
    closeCursor();
    return rc;
}

int DBtable::valuesClauseCheck(size_t size) {
    m_reserved = size;
    return 0;
}

int DBtable::querySizeCheck(size_t size, bool) {
    m_reserved = size;
    return 0;
}

int DBtable::CallDBsprintfWrapper(const char* format, ...) {
    closeCursor();
    std::string error;
    va_list ap;
    va_start(ap, format);
    int rc = archdb::formatInputs(format, ap, m_formattedInputs, m_inputs, error);
    va_end(ap);
    m_boundInputs = false;
    m_boundValues.clear();
    m_inputError.clear();
    if (rc == 0 && m_formattedInputs.size() > m_reserved)
        error = "formatted inputs of " + m_objectName + " are longer than the room reserved", rc = -1;
    if (rc == 0) return 0;
    // The call must not run with inputs other than the caller's.
    m_inputError = error;
    return fail(DB_ERR_LAYER, error);
}

void DBtable::ClearBoundInputs() {
    closeCursor();
    m_boundValues.clear();
    m_inputs.clear();
    m_formattedInputs.clear();
    m_boundInputs = false;
    m_inputError.clear();
}

void DBtable::BindInput(TWDBDataTypeBase* value) {
    std::unique_ptr<TWDBDataTypeBase> owned(value);
    m_inputs.push_back(value ? boundValueOf(*value) : DbValue::null());
    m_boundValues.push_back(std::move(owned));
}

void DBtable::setExtIndicatorArray(void* array) {
    if (b_newDBBase) m_conn.setExtIndicatorArray(array);
}

int DBtable::execute() { return runProcedure(); }

int DBtable::fetchResultText(std::string& text) {
    if (!m_cursor) return fail(DB_ERR_LAYER, std::string("no open call of ") + getTableName());
    text.clear();
    for (const auto& row : m_cursor->rows)
        if (!row.empty()) text += row[0].asText();
    m_cursor->next = m_cursor->rows.size();
    return 0;
}

int DBtable::closeResult() {
    closeCursor();
    return 0;
}

// ---- DBtran ----

DBtran::DBtran(bool start) : DBtable("DBtran", 0, nullptr) {
    if (start) startTran();
}

DBtran::~DBtran() {
    if (isStarted()) rollbackTran();
    for (DBtable* t : m_objects) t->m_registeredWith = nullptr;
}

void DBtran::addObject(DBtable* table) {
    if (!table) return;
    m_objects.push_back(table);
    table->m_registeredWith = this;
}

void DBtran::removeObject(DBtable* table) {
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), table), m_objects.end());
}

int DBtran::startTran() {
    if (isStarted()) return 0;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    std::string sql;
    if (conn->transactions.empty()) {
        m_savepoint.clear();
        sql = "BEGIN IMMEDIATE";
    } else {
        m_savepoint = "tran_" + std::to_string(++conn->savepointCounter);
        sql = "SAVEPOINT " + m_savepoint;
    }
    int rc = conn->exec(sql, &error);
    if (rc != SQLITE_OK) return fail(rc, error);
    conn->transactions.push_back(this);
    m_connection = conn;
    m_state |= STATE_OPEN;
    return 0;
}

int DBtran::end(bool commit) {
    if (!isStarted()) return 0;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn || conn != m_connection) {
        // The database was switched under this transaction; the old connection is gone.
        m_state &= ~STATE_OPEN;
        return conn ? 0 : fail(code, error);
    }
    auto it = std::find(conn->transactions.begin(), conn->transactions.end(), this);
    // Ending an outer transaction ends those nested in it.
    for (auto inner = it + 1; inner != conn->transactions.end(); ++inner) (*inner)->m_state &= ~STATE_OPEN;
    std::string sql;
    if (m_savepoint.empty())
        sql = commit ? "COMMIT" : "ROLLBACK";
    else
        sql = commit ? "RELEASE " + m_savepoint : "ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint;
    int rc = conn->exec(sql, &error);
    if (rc != SQLITE_OK && commit) return fail(rc, error);  // still open: the caller may roll back
    conn->transactions.erase(it, conn->transactions.end());
    m_state &= ~STATE_OPEN;
    return rc == SQLITE_OK ? 0 : fail(rc, error);
}

int DBtran::commitTran(bool) { return end(true); }

int DBtran::rollbackTran() { return end(false); }
