/*
 * A table, view or procedure binding that runs on SQLite through the calling thread's connection.
 * Clauses (condition, order, top) and a row layout are set first; fetchRow then either runs a
 * select built from them and steps its statement, or runs a procedure body and hands out its
 * buffered rows, filling the bound row struct each time. Each statement keeps two texts: a display
 * form (unquoted names, "SELECT TOP n", "exec name") and the SQL that actually runs (quoted names,
 * LIMIT, bound values). One cursor holds the running result, and a finished cursor is kept for
 * reuse. DBtran nests transactions on a connection: the outermost one is BEGIN IMMEDIATE under a
 * writer lock, and inner ones are savepoints.
 */
#include "db/DBtable.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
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

// When false, setExtIndicatorArray does nothing.
bool DBtable::b_newDBBase = true;
FXCriticalSection DBtable::DBCriticalSection;

// Column lists and insert texts depend only on a family's descriptors; build them once per family.
struct DBtable::LayoutTexts {
    std::string quotedColumns;  // "a", "b"
    // Unquoted names, without the serial column; it is shown as the statement text and is never
    // run.
    std::string insertDisplay;
    // What actually runs, with the same columns and order as insertDisplay but double-quoted.
    std::string insertSql;
    std::vector<ColumnDesc> insertColumns;  // in the order of the insert's parameters
    // Position of the serial column among the family's descriptors, or -1; after an insert its
    // value comes from SQLite's last rowid.
    int serialIndex = -1;
};

namespace {

// The cache is keyed by the descriptor array's address alone, so the texts built on the first call
// for an array serve later calls, whatever object name they pass. Entries are never erased, so the
// returned reference stays valid. Example: columns id (serial), name and size on "t" give
// quotedColumns "\"id\", \"name\", \"size\"", insertSql INSERT INTO "t" ("name", "size") VALUES
// (?, ?), and serialIndex 0.
const DBtable::LayoutTexts& layoutTexts(const char* objectName, const ColumnDesc* cols, size_t n,
                                        const char* serial) {
    static std::mutex mutex;
    static std::unordered_map<const ColumnDesc*, std::unique_ptr<DBtable::LayoutTexts>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[cols];
    if (slot) return *slot;
    auto t = std::make_unique<DBtable::LayoutTexts>();
    std::string names, quoted, marks;
    for (size_t i = 0; i < n; ++i) {
        if (i) t->quotedColumns += ", ";
        t->quotedColumns += std::string("\"") + cols[i].name + "\"";
        // The serial column is left out of the insert so that SQLite assigns it; a null or empty
        // serial name means there is none.
        if (serial && *serial && std::strcmp(serial, cols[i].name) == 0) {
            t->serialIndex = static_cast<int>(i);
            continue;
        }
        // Separators depend on insertColumns rather than on i, because the skipped serial column
        // may be the first one.
        if (!t->insertColumns.empty()) {
            names += ", ";
            quoted += ", ";
            marks += ", ";
        }
        names += cols[i].name;
        quoted += std::string("\"") + cols[i].name + "\"";
        marks += "?";
        t->insertColumns.push_back(cols[i]);
    }
    t->insertDisplay = std::string("INSERT INTO ") + objectName + " (" + names + ") VALUES (" + marks + ")";
    t->insertSql = std::string("INSERT INTO \"") + objectName + "\" (" + quoted + ") VALUES (" + marks + ")";
    slot = std::move(t);
    return *slot;
}

}  // namespace

const DBtable::LayoutTexts& DBtable::layoutFor(const char* objectName, const ColumnDesc* columns,
                                               size_t count, const char* serialColumn) {
    return layoutTexts(objectName, columns, count, serialColumn);
}

namespace {

// Chooses the bound value by the input's dynamic type: both integer widths bind as integers, and a
// date-time binds as text in the layer's date-time format. A null input, or a type not listed
// here, binds NULL.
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

// A result is either a live statement (stmt set, stepped row by row) or a procedure's buffered
// rows (stmt null, walked by next); fetchRow tells them apart by stmt.
struct DBtable::Cursor {
    archdb::Connection* conn = nullptr;
    // Expires when the connection closes, which fetchRow and finish use to avoid touching a
    // statement the connection has already finalized.
    std::weak_ptr<const int> connLife;
    sqlite3_stmt* stmt = nullptr;
    std::vector<archdb::DbRow> rows;  // a procedure's or cursor's result
    size_t next = 0;
    bool done = false;

    // Gives the statement back and forgets the result, keeping the allocations for the next one.
    void finish() {
        // A closed connection has finalized its statements already.
        if (conn && stmt && !connLife.expired()) conn->release(stmt);
        conn = nullptr;
        connLife.reset();
        stmt = nullptr;
        rows.clear();
        next = 0;
        done = false;
    }
    ~Cursor() { finish(); }
};

DBtable::DBtable(const char* objectName, int, DBtran* tran)
    : m_objectName(objectName ? objectName : ""), m_tran(tran) {}

// Unregisters from its transaction so that the transaction's destructor does not reach a destroyed
// table.
DBtable::~DBtable() {
    closeCursor();
    if (m_registeredWith) m_registeredWith->removeObject(this);
}

// The cursor object is parked in m_spareCursor so that its rows vector keeps its capacity for the
// next run.
void DBtable::closeCursor() {
    if (!m_cursor) return;
    m_cursor->finish();
    m_spareCursor = std::move(m_cursor);
}

std::unique_ptr<DBtable::Cursor> DBtable::newCursor() {
    return m_spareCursor ? std::move(m_spareCursor) : std::make_unique<Cursor>();
}

bool DBtable::rowIsOpen() const { return m_cursor && !m_cursor->done; }

// Records the code and text and returns the code, so callers can write return fail(...).
int DBtable::fail(int code, std::string text) {
    m_errorCode = code;
    m_errorText = std::move(text);
    return code;
}

// When code is not the last recorded one, or no text was recorded, this falls back to SQLite's
// generic text for the code and stores it in m_errorText.
const char* DBtable::getErrorStr(int code) const {
    if (code == 0) return "";
    if (code == DB_NO_DATA) return "No data found";
    if (code != m_errorCode || m_errorText.empty()) m_errorText = sqlite3_errstr(code);
    return m_errorText.c_str();
}

// All arguments are kept by address, not copied; a later clearRowLayout drops them.
void DBtable::setRowLayout(const ColumnDesc* columns, size_t count, void* row,
                           const std::vector<int>& keyColumns, const LayoutTexts& layout) {
    m_columns = columns;
    m_columnCount = count;
    m_row = row;
    m_keyColumns = &keyColumns;
    m_layout = &layout;
}

void DBtable::clearRowLayout() {
    closeCursor();
    m_columns = nullptr;
    m_columnCount = 0;
    m_row = nullptr;
    m_layout = nullptr;
}

// Settles a pending display first, so it is built from the condition that ran, and then empties
// the condition. From then on fetchRow, getRowsInTable, rowInsert, rowUpdate and rowDelete return
// DB_ERR_LAYER with m_conditionError until setWhere succeeds or resetClauses runs.
int DBtable::refuseCondition(std::string error) {
    settleDisplay();
    m_where.display.clear(), m_where.sql.clear(), m_where.binds.clear();
    m_conditionError = "the condition or assignment could not be formatted (" + error +
                       "); the statement runs no more until a condition is set";
    return fail(DB_ERR_LAYER, std::move(error));
}

int DBtable::setWhere(const char* format, ...) {
    closeCursor();
    // The condition is formatted anew; a select still to be displayed keeps the one it ran with.
    if (m_displayPending && !m_displayedWhereKept) {
        m_displayedWhere.swap(m_where.display);
        m_displayedWhereKept = true;
    }
    va_list ap;
    va_start(ap, format);
    std::string error;
    int rc = archdb::formatSql(format, ap, m_where, error);
    va_end(ap);
    if (rc != 0) return refuseCondition(std::move(error));
    // A condition that formats lifts an earlier refusal.
    m_conditionError.clear();
    return 0;
}

// Joins the new condition to the current one, or replaces the current one when it is empty; a null
// conjunction means AND. Example: a current condition X and setCatWhere("OR", Y) give the display
// "X OR Y" and the SQL "(X) OR (Y)", with Y's bound values appended after X's so they follow the
// placeholders in order.
int DBtable::setCatWhere(const char* conjunction, const char* format, ...) {
    closeCursor();
    settleDisplay();
    std::string display, sql;
    std::vector<DbValue> binds;
    va_list ap;
    va_start(ap, format);
    std::string error;
    archdb::SqlText text;
    int rc = archdb::formatSql(format, ap, text, error);
    va_end(ap);
    if (rc != 0) return refuseCondition(std::move(error));
    if (m_where.display.empty()) {
        m_where = std::move(text);
        return 0;
    }
    std::string conj = conjunction ? conjunction : "AND";
    m_where.display += " " + conj + " " + text.display;
    m_where.sql = "(" + m_where.sql + ") " + conj + " (" + text.sql + ")";
    m_where.binds.insert(m_where.binds.end(), text.binds.begin(), text.binds.end());
    return 0;
}

// The cursor is closed so that the next fetchRow runs the select again with the new order.
void DBtable::setOrderBy(const char* orderBy) {
    closeCursor();
    settleDisplay();
    m_orderBy = orderBy ? orderBy : "";
}

// Zero or less means no limit.
void DBtable::setTop(int top) {
    closeCursor();
    settleDisplay();
    m_top = top;
}

// Keeps m_orderBy; only the condition, its refusal and the top are dropped.
void DBtable::resetClauses() {
    closeCursor();
    settleDisplay();
    m_conditionError.clear();
    m_where.display.clear();
    m_where.sql.clear();
    m_where.binds.clear();
    m_top = 0;
}

// What runs on SQLite depends only on the family, the condition's shape (its values are bound), the
// order and the top; a thread reuses what it built before, and a statement holds on to what it runs.
std::shared_ptr<const std::string> DBtable::selectSql(bool count) const {
    // The cache is per thread, so it needs no lock. The key holds everything that shapes the text
    // except bound values: object name, schema generation, the layout's address (one family
    // against another on the same object), count or rows, condition SQL, order and top.
    thread_local std::unordered_map<std::string, std::shared_ptr<const std::string>> cache;
    thread_local std::string key;
    char top[24];
    const char* topEnd = std::to_chars(top, top + sizeof top, m_top).ptr;
    key.clear();
    key.append(m_objectName).append(1, '\n');
    // A schema change raises the generation, so texts built before it are not found again.
    const unsigned generation = archdb::schemaGeneration();
    key.append(reinterpret_cast<const char*>(&generation), sizeof generation);
    key.append(reinterpret_cast<const char*>(&m_layout), sizeof m_layout).append(1, count ? 'c' : 'r');
    key.append(m_where.sql)
        .append(1, '\n')
        .append(m_orderBy)
        .append(1, '\n')
        .append(top, static_cast<size_t>(topEnd - top));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string sql = "SELECT ";
    if (count)
        sql += "COUNT(*)";
    else if (m_layout)
        sql += m_layout->quotedColumns;
    else
        sql += '*';
    sql += " FROM \"" + m_objectName + "\"";
    // The condition is rewritten for SQLite through conditionForSqlite with this object's name.
    if (!m_where.sql.empty()) sql += " WHERE " + archdb::conditionForSqlite(m_objectName, m_where.sql);
    if (!count && !m_orderBy.empty()) sql += " ORDER BY " + m_orderBy;
    if (!count && m_top > 0) sql += " LIMIT " + std::to_string(m_top);
    // The whole cache is dropped at 1024 entries; strings already handed out stay alive through
    // their shared_ptr.
    if (cache.size() >= 1024) cache.clear();
    return cache.emplace(key, std::make_shared<const std::string>(std::move(sql))).first->second;
}

// Marks the display as pending; buildSelectDisplay produces it only when statementText asks for
// it.
void DBtable::buildSelect(bool count) {
    m_displayPending = true;
    m_displayedWhereKept = false;
    m_selectCount = count;
    m_display = &m_ownDisplay;
    // A binding that runs the same select again already holds its SQL.
    if (m_executedText != ExecutedText::Select || m_selectCount != count || m_selectTop != m_top ||
        m_selectWhere != m_where.sql || m_selectOrderBy != m_orderBy || !m_selectSql) {
        m_selectSql = selectSql(count);
        m_selectTop = m_top;
        m_selectWhere = m_where.sql;
        m_selectOrderBy = m_orderBy;
        m_executedText = ExecutedText::Select;
    }
    // m_sql points into the string that m_selectSql keeps alive.
    m_sql = m_selectSql.get();
}

const std::string& DBtable::statementText() const {
    settleDisplay();
    return *m_display;
}

// The text sent for the select that buildSelect ran, from the clauses it ran with.
void DBtable::buildSelectDisplay() const {
    // The display uses the TOP form and unquoted names, unlike the LIMIT form of the SQL that
    // runs; for example top 5 shows "SELECT TOP 5 ...".
    std::string& display = m_ownDisplay;
    display.clear();
    display += "SELECT ";
    if (!m_selectCount && m_top > 0) display.append("TOP ").append(std::to_string(m_top)).append(" ");
    display += m_selectCount ? std::string_view("COUNT(*)") : std::string_view(*m_columnList);
    display.append(" FROM ").append(m_objectName);
    // This is the condition kept by setWhere when one was set after the select ran.
    const std::string& where = m_displayedWhereKept ? m_displayedWhere : m_where.display;
    if (!where.empty()) display.append(" WHERE ").append(where);
    if (!m_selectCount && !m_orderBy.empty()) display.append(" ORDER BY ").append(m_orderBy);
    m_displayPending = false;
    m_displayedWhereKept = false;
}

// Marks the executed text as Other so that the next buildSelect builds its SQL again rather than
// reusing it.
int DBtable::runRowStatement(std::string display, std::string sql, const std::vector<DbValue>& binds) {
    m_ownDisplay = std::move(display);
    m_ownSql = std::move(sql);
    m_display = &m_ownDisplay;
    m_sql = &m_ownSql;
    m_displayPending = false;
    m_executedText = ExecutedText::Other;
    return runBuiltStatement(binds);
}

// Takes a statement from the thread connection, checks that its parameter count equals the number
// of values, and binds them with 1-based positions. The cursor becomes current only when all of
// this succeeds; on a bind failure the statement goes back to the connection.
int DBtable::runBuiltStatement(const std::vector<DbValue>& binds) {
    closeCursor();
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    auto cursor = newCursor();
    cursor->conn = conn;
    cursor->connLife = conn->lifeToken();
    int rc = conn->acquire(*m_sql, &cursor->stmt, error);
    if (rc != SQLITE_OK) return fail(rc, error);
    if (static_cast<size_t>(sqlite3_bind_parameter_count(cursor->stmt)) != binds.size()) {
        cursor->finish();
        return fail(DB_ERR_LAYER, "the statement's parameters and its values do not match");
    }
    for (size_t i = 0; i < binds.size(); ++i) {
        rc = archdb::bindValue(cursor->stmt, static_cast<int>(i + 1), binds[i]);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(conn->handle());
            cursor->finish();
            return fail(rc, error);
        }
    }
    m_cursor = std::move(cursor);
    return 0;
}

// Builds the display first, so a failing call still shows what it tried. A cursor object shows its
// formatted inputs alone; bound inputs show one mark each, so two inputs give "exec name ?, ?";
// formatted inputs follow "exec name". The body is found by name and runs in-process on the
// connection, and its rows are buffered in the cursor.
int DBtable::runProcedure() {
    closeCursor();
    std::string& display = m_ownDisplay;
    if (m_kind == DBKIND_CURSOR)
        display = m_formattedInputs;
    else if (m_boundInputs) {
        display = std::string("exec ") + getTableName();
        for (size_t i = 0; i < m_inputs.size(); ++i) display += i ? ", ?" : " ?";
    } else {
        display = std::string("exec ") + getTableName();
        if (!m_formattedInputs.empty()) display += " " + m_formattedInputs;
    }
    m_ownSql.clear();
    m_display = &m_ownDisplay;
    m_sql = &m_ownSql;
    m_displayPending = false;
    m_executedText = ExecutedText::Other;
    // Inputs refused by CallDBsprintfWrapper stop the call, so it never runs with other inputs.
    if (!m_inputError.empty()) return fail(DB_ERR_LAYER, m_inputError);
    const archdb::ProcBody* body = archdb::findBody(getTableName());
    if (!body) return fail(DB_ERR_LAYER, std::string("no database object named ") + getTableName());
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    auto cursor = newCursor();
    archdb::BodyCall call{*conn, m_inputs, cursor->rows, error};
    int rc = (*body)(call);
    if (rc != 0) return fail(rc, error.empty() ? std::string(getTableName()) + " failed" : error);
    m_cursor = std::move(cursor);
    return 0;
}

// A one-row fetch always runs the statement anew and closes it afterwards. A next-row fetch runs
// it only when no cursor is open and otherwise continues the open one.
int DBtable::fetchRow(bool oneRow) {
    if (!m_conditionError.empty()) return fail(DB_ERR_LAYER, m_conditionError);
    if (oneRow || !m_cursor) {
        if (!oneRow && m_cursor) {
        } else {
            int rc;
            if (m_kind == DBKIND_PROCEDURE || m_kind == DBKIND_CURSOR) {
                rc = runProcedure();
            } else {
                closeCursor();
                buildSelect(false);
                rc = runBuiltStatement(m_where.binds);
            }
            if (rc) return rc;
        }
    }
    Cursor& c = *m_cursor;
    int result;
    // Once exhausted, the cursor keeps returning DB_NO_DATA until something closes it and forces a
    // rerun.
    if (c.done) {
        result = DB_NO_DATA;
    } else if (c.stmt && c.connLife.expired()) {
        c.stmt = nullptr;  // finalized with its connection
        closeCursor();
        return fail(DB_ERR_LAYER, "the database connection of this statement was closed");
    } else if (!c.stmt) {
        if (c.next >= c.rows.size()) {
            c.done = true;
            result = DB_NO_DATA;
        } else {
            const archdb::DbRow& row = c.rows[c.next++];
            // Only the leading columns that the row struct and the result both have are filled.
            if (m_row)
                for (size_t i = 0; i < m_columnCount && i < row.size(); ++i)
                    archdb::fillColumn(m_columns[i], m_row, row[i]);
            result = 0;
        }
    } else {
        int rc = sqlite3_step(c.stmt);
        if (rc == SQLITE_ROW) {
            if (m_row) archdb::fillRow(m_columns, m_columnCount, m_row, c.stmt);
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

// fetchedFlag is set to 1 on a row and is never reset to 0 here.
int getNextRow(DBtable* table, int* fetchedFlag, int, int) {
    if (!table) return DB_ERR_LAYER;
    int rc = table->fetchRow(false);
    if (rc == 0 && fetchedFlag) *fetchedFlag = 1;
    return rc;
}

// An empty count gives 0 with DB_NO_DATA in *code; a refused condition gives 0 with DB_ERR_LAYER.
long long DBtable::getRowsInTable(int* code, bool) {
    closeCursor();
    int rc = DB_ERR_LAYER;
    if (!m_conditionError.empty()) {
        fail(rc, m_conditionError);
    } else {
        buildSelect(true);
        rc = runBuiltStatement(m_where.binds);
    }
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

// The set condition wins. Without one, the row struct's primary key values are bound; for key
// columns id and ver that is "id = ? AND ver = ?", with the two values taken from the row. The
// values are appended to binds, so callers pass them empty.
int DBtable::keyCondition(std::string& display, std::string& sql, std::vector<DbValue>& binds) {
    if (!m_where.display.empty()) {
        display = m_where.display;
        sql = archdb::conditionForSqlite(getTableName(), m_where.sql);
        binds = m_where.binds;
        return 0;
    }
    // Without a condition the row struct's primary key selects the row; never every row of the table.
    if (!m_keyColumns || m_keyColumns->empty() || !m_row)
        return fail(DB_ERR_LAYER,
                    std::string("no condition and no primary key to select rows of ") + getTableName());
    for (size_t k = 0; k < m_keyColumns->size(); ++k) {
        const ColumnDesc& c = m_columns[(*m_keyColumns)[k]];
        if (k) display += " AND ", sql += " AND ";
        display += std::string(c.name) + " = ?";
        sql += std::string("\"") + c.name + "\" = ?";
        binds.push_back(archdb::columnOf(c, m_row));
    }
    return 0;
}

int DBtable::rowInsert(bool) {
    if (!m_conditionError.empty()) return fail(DB_ERR_LAYER, m_conditionError);
    if (!m_layout || !m_row)
        return fail(DB_ERR_LAYER, std::string("no row to insert into ") + getTableName());
    // The statement is released to the connection on every path after it is acquired.
    const LayoutTexts& t = *m_layout;
    closeCursor();
    m_display = &t.insertDisplay;
    m_sql = &t.insertSql;
    m_displayPending = false;
    m_executedText = ExecutedText::Insert;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) return fail(code, error);
    sqlite3_stmt* stmt = nullptr;
    int rc = conn->acquire(t.insertSql, &stmt, error);
    if (rc != SQLITE_OK) return fail(rc, error);
    rc = archdb::bindColumns(t.insertColumns, m_row, stmt);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(conn->handle());
        conn->release(stmt);
        return fail(rc, error);
    }
    conn->release(stmt);
    // The assigned serial is written back into the row struct.
    if (t.serialIndex >= 0) {
        sqlite3_int64 id = sqlite3_last_insert_rowid(conn->handle());
        archdb::setSerial(m_columns[t.serialIndex], m_row, id);
    }
    return 0;
}

// The values bind in the order SET then WHERE, which is the order of their placeholders in the
// statement.
int DBtable::rowUpdate(const char* format, ...) {
    if (!m_conditionError.empty()) return fail(DB_ERR_LAYER, m_conditionError);
    archdb::SqlText assign;
    std::string error;
    va_list ap;
    va_start(ap, format);
    int rc = archdb::formatSql(format, ap, assign, error);
    va_end(ap);
    if (rc != 0) return refuseCondition(std::move(error));
    std::vector<DbValue>& binds = assign.binds;
    const std::string& assignDisplay = assign.display;
    const std::string& assignSql = assign.sql;
    std::string whereDisplay, whereSql;
    std::vector<DbValue> whereBinds;
    if ((rc = keyCondition(whereDisplay, whereSql, whereBinds))) return rc;
    binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
    std::string display =
        std::string("UPDATE ") + getTableName() + " SET " + assignDisplay + " WHERE " + whereDisplay;
    std::string sql = std::string("UPDATE \"") + getTableName() + "\" SET " + archdb::toSqlite(assignSql) +
                      " WHERE " + whereSql;
    if ((rc = runRowStatement(std::move(display), std::move(sql), binds))) return rc;
    int step = sqlite3_step(m_cursor->stmt);
    rc = step == SQLITE_DONE ? 0 : fail(step, sqlite3_errmsg(m_cursor->conn->handle()));
    closeCursor();
    return rc;
}

int DBtable::rowDelete() {
    if (!m_conditionError.empty()) return fail(DB_ERR_LAYER, m_conditionError);
    std::string whereDisplay, whereSql;
    std::vector<DbValue> binds;
    int rc = keyCondition(whereDisplay, whereSql, binds);
    if (rc) return rc;
    std::string display = std::string("DELETE FROM ") + getTableName() + " WHERE " + whereDisplay;
    std::string sql = std::string("DELETE FROM \"") + getTableName() + "\" WHERE " + whereSql;
    if ((rc = runRowStatement(std::move(display), std::move(sql), binds))) return rc;
    int step = sqlite3_step(m_cursor->stmt);
    rc = step == SQLITE_DONE ? 0 : fail(step, sqlite3_errmsg(m_cursor->conn->handle()));
    closeCursor();
    return rc;
}

// Only records the room that CallDBsprintfWrapper measures formatted inputs against.
int DBtable::valuesClauseCheck(size_t size) {
    m_reserved = size;
    return 0;
}

int DBtable::querySizeCheck(size_t size, bool) {
    m_reserved = size;
    return 0;
}

// Formats the inputs as both display text and values and switches the object to formatted inputs,
// dropping any bound values. Inputs longer than the reserved room are refused like inputs that do
// not format.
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

// Takes ownership of value; a null pointer binds NULL.
void DBtable::BindInput(TWDBDataTypeBase* value) {
    std::unique_ptr<TWDBDataTypeBase> owned(value);
    m_inputs.push_back(value ? boundValueOf(*value) : DbValue::null());
    m_boundValues.push_back(std::move(owned));
}

void DBtable::setExtIndicatorArray(void* array) {
    if (b_newDBBase) m_conn.setExtIndicatorArray(array);
}

int DBtable::execute() { return runProcedure(); }

// Joins the first column of each row and skips empty rows; for example rows "ab" and "cd" give
// "abcd". The cursor is then marked exhausted, so a following fetch returns DB_NO_DATA.
int DBtable::fetchResultText(std::string& text) {
    if (!m_cursor) return fail(DB_ERR_LAYER, std::string("no open call of ") + getTableName());
    text.clear();
    // The rows are consumed here: a one-row text (a summary of megabytes) is moved out, not copied.
    for (auto& row : m_cursor->rows) {
        if (row.empty()) continue;
        if (text.empty() && row[0].type == archdb::DbValue::Type::Text)
            text = std::move(row[0].s);
        else
            text += row[0].asText();
    }
    m_cursor->next = m_cursor->rows.size();
    return 0;
}

int DBtable::closeResult() {
    closeCursor();
    return 0;
}

// ---- DBtran ----

namespace {

// One check for the whole process: begun runs when an outermost transaction starts, and check runs
// before an outermost commit.
CommitCheck& commitCheck() {
    static CommitCheck check;
    return check;
}

}  // namespace

void setCommitCheck(const CommitCheck& check) { commitCheck() = check; }

// Built as a DBtable so that it shares fail and the error texts.
DBtran::DBtran(bool start) : DBtable("DBtran", 0, nullptr) {
    if (start) startTran();
}

// Tables still registered are detached, so their destructors do not call removeObject on this
// transaction.
DBtran::~DBtran() {
    if (isStarted()) rollbackTran();
    for (DBtable* t : m_objects) t->m_registeredWith = nullptr;
}

void DBtran::addObject(DBtable* table) {
    if (!table) return;
    m_objects.push_back(table);
    table->m_registeredWith = this;
}

// Removes every occurrence of the table.
void DBtran::removeObject(DBtable* table) {
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), table), m_objects.end());
}

// With no transaction open on the connection, this takes the writer lock and runs BEGIN IMMEDIATE.
// Otherwise it opens a savepoint named from the connection's counter, for example "tran_3". Either
// way it is pushed on the connection's transaction stack.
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
        if (int rc = conn->lockWriter(error); rc != SQLITE_OK) return fail(rc, error);
    } else {
        m_savepoint = "tran_" + std::to_string(++conn->savepointCounter);
        sql = "SAVEPOINT " + m_savepoint;
    }
    int rc = conn->exec(sql, &error);
    if (rc != SQLITE_OK) {
        // Only an outermost start took the writer lock, so only it gives the lock back.
        if (conn->transactions.empty()) conn->unlockWriter();
        return fail(rc, error);
    }
    conn->transactions.push_back(this);
    m_connection = conn;
    m_connectionLife = conn->lifeToken();
    m_state |= STATE_OPEN;
    if (m_savepoint.empty() && commitCheck().begun) commitCheck().begun();
    return 0;
}

// Ends this transaction and every one nested after it on the stack. A savepoint commits by
// RELEASE, and rolls back by ROLLBACK TO followed by RELEASE, because ROLLBACK TO alone leaves the
// savepoint open.
int DBtran::end(bool commit) {
    if (!isStarted()) return 0;
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn || conn != m_connection || m_connectionLife.expired()) {
        // The database was switched under this transaction; the old connection is gone.
        m_state &= ~STATE_OPEN;
        return conn ? 0 : fail(code, error);
    }
    auto it = std::find(conn->transactions.begin(), conn->transactions.end(), this);
    // Ending an outer transaction ends those nested in it.
    for (auto inner = it + 1; inner != conn->transactions.end(); ++inner) (*inner)->m_state &= ~STATE_OPEN;
    std::string refusal;
    // The commit check applies only to the outermost commit; a refusal rolls the whole transaction
    // back and returns DB_ERR_REFUSED.
    if (commit && m_savepoint.empty() && commitCheck().check && commitCheck().check(refusal) != 0) {
        // What breaks the rule is not kept, in part or in whole.
        conn->exec("ROLLBACK", &error);
        conn->transactions.erase(it, conn->transactions.end());
        if (conn->transactions.empty()) conn->unlockWriter();
        m_state &= ~STATE_OPEN;
        return fail(DB_ERR_REFUSED, refusal);
    }
    std::string sql;
    if (m_savepoint.empty())
        sql = commit ? "COMMIT" : "ROLLBACK";
    else
        sql = commit ? "RELEASE " + m_savepoint : "ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint;
    int rc = conn->exec(sql, &error);
    // A failed rollback still closes the transaction and returns the error.
    if (rc != SQLITE_OK && commit) return fail(rc, error);  // still open: the caller may roll back
    // The writer lock is released once the stack is empty.
    conn->transactions.erase(it, conn->transactions.end());
    if (conn->transactions.empty()) conn->unlockWriter();
    m_state &= ~STATE_OPEN;
    return rc == SQLITE_OK ? 0 : fail(rc, error);
}

int DBtran::commitTran(bool) { return end(true); }

int DBtran::rollbackTran() { return end(false); }
