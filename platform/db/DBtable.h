// The database layer's statement (DBtable) and transaction (DBtran). Every binding derives DBtable.
//
// The layer keeps the exact text the system sends (statementText()) and runs on SQLite a form derived
// from it: printf-style conditions and assignments become prepared statements whose numeric and quoted
// text conversions are bound values, SQL Server table hints are dropped and N'' literals rewritten.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Db/DBsupport.h"
#include "db/ColumnDesc.h"
#include "db/DbValue.h"
#include "db/SqlText.h"

class DBtran;
class TWDBRowBase;
class TWDBDataTypeBase;

class TWSimpleDBConnObject {
  public:
    void setExtIndicatorArray(void* array) { m_indicators = array; }
    void* extIndicatorArray() const { return m_indicators; }

  private:
    void* m_indicators = nullptr;
};

enum DBtableKind { DBKIND_NONE = 0, DBKIND_TABLE = 1, DBKIND_PROCEDURE = 2, DBKIND_CURSOR = 3 };

// Result codes of the fetch and write operations beyond SQLite's own.
enum : int {
    DB_OK = 0,
    DB_NO_DATA = 100,
    DB_ERR_LAYER = -1,  // the layer refused the call; getErrorStr says why
    DB_ERR_REFUSED = -2,  // the commit check refused the transaction, which is rolled back; getErrorStr says why
};

class DBtable {
  public:
    // The column and insert texts of a family, built once per family.
    struct LayoutTexts;
    static const LayoutTexts& layoutFor(const char* objectName, const archdb::ColumnDesc* columns,
                                        size_t count, const char* serialColumn);

    DBtable(const char* objectName, int reserved, DBtran* tran);
    virtual ~DBtable();
    DBtable(const DBtable&) = delete;
    DBtable& operator=(const DBtable&) = delete;

    static bool b_newDBBase;
    static FXCriticalSection DBCriticalSection;

    uint32_t getState() const { return m_state; }
    const char* getTableName() const { return m_objectName.c_str(); }
    DBtran* getTransaction() const { return m_tran; }

    // Reading.
    void setIsolationType(int level) { m_isolation = level; }
    void newSetIsolationType(int level) { m_isolation = level; }
    int getIsolationType() const { return m_isolation; }
    int setWhere(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int setCatWhere(const char* conjunction, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void setOrderBy(const char* orderBy);
    void setTop(int top);
    void resetClauses();
    long long getRowsInTable(int* code, bool unused);

    // Writing.
    int rowInsert(bool unused);
    int rowUpdate(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int rowDelete();

    // Procedure and cursor inputs.
    int valuesClauseCheck(size_t size);
    int querySizeCheck(size_t size, bool unused);
    int CallDBsprintfWrapper(const char* format, ...);
    void ClearBoundInputs();
    void BindInput(TWDBDataTypeBase* value);
    void setExtIndicatorArray(void* array);

    const char* getErrorStr(int code) const;

    // Run a procedure or cursor, fetch its whole text result, close it.
    virtual int execute();
    virtual int fetchResultText(std::string& text);
    virtual int closeResult();

    // What the layer keeps for inspection.
    int getStatementKind() const { return m_kind; }
    const std::string& getColumnListText() const { return *m_columnList; }
    const std::string& getDescription() const { return *m_description; }
    const char* getVersionStamp() const { return m_versionStamp; }
    const char* getSerialColumnName() const { return m_serialName; }
    const char* getProcCode() const { return m_procCode; }
    const std::string& getOrderBy() const { return m_orderBy; }
    const std::string& getWhereText() const { return m_where.display; }
    // The binding's column registry, built on first use; null when the binding has none.
    TWDBRowBase* getRegistry() const {
        if (!m_registry && m_makeRegistry) m_registry = m_makeRegistry();
        return m_registry;
    }
    size_t getReservedSize() const { return m_reserved; }
    const std::string& getFormattedInputs() const { return m_formattedInputs; }
    const std::vector<archdb::DbValue>& getInputs() const { return m_inputs; }
    bool hasBoundInputs() const { return m_boundInputs; }
    // The text of the last statement the layer sent, as the system built it.
    const std::string& statementText() const;
    // The SQL that ran on SQLite for it.
    const std::string& executedSql() const { return *m_sql; }

    int fetchRow(bool oneRow);  // 0, 100 or an error code
    bool rowIsOpen() const;

  protected:
    // Statement fields that a binding constructor fills.
    void setStatementKind(int kind) { m_kind = kind; }
    // The column list and description are the family's texts, which outlive every statement.
    void setColumnListText(const std::string& text) { m_columnList = &text; }
    void setVersionStamp(const char* stamp) { m_versionStamp = stamp; }
    void setSerialColumn(const char* name, void* member) {
        m_serialName = name;
        m_serialMember = member;
    }
    void setDescription(const std::string& text) { m_description = &text; }
    // How the registry is built when it is first asked for (null: the binding has none).
    void setRegistryFactory(TWDBRowBase* (*make)()) { m_makeRegistry = make; }
    // The registry if it was built, for its owner to delete.
    TWDBRowBase* builtRegistry() const { return m_registry; }
    char* procCodeField() { return m_procCode; }
    void setBoundInputsFlag() { m_boundInputs = true; }
    // The family's columns, key column indexes and texts (all outlive every statement) and the row
    // struct.
    void setRowLayout(const archdb::ColumnDesc* columns, size_t count, void* row,
                      const std::vector<int>& keyColumns, const LayoutTexts& layout);
    void clearRowLayout();

    uint32_t m_state = 0;

  private:
    struct Cursor;
    void closeCursor();
    int fail(int code, std::string text);
    int runRowStatement(std::string display, std::string sql, const std::vector<archdb::DbValue>& binds);
    int runProcedure();
    int keyCondition(std::string& display, std::string& sql, std::vector<archdb::DbValue>& binds);
    void buildSelect(bool count);
    std::shared_ptr<const std::string> selectSql(bool count) const;
    // Builds the display text of the select that ran last, before what it shows changes.
    void settleDisplay() const {
        if (m_displayPending) buildSelectDisplay();
    }
    void buildSelectDisplay() const;
    int runBuiltStatement(const std::vector<archdb::DbValue>& binds);
    std::unique_ptr<Cursor> newCursor();
    // Forgets the condition and refuses every fetch and write until a condition is set again.
    int refuseCondition(std::string error);

    std::string m_objectName;
    DBtran* m_tran;
    int m_kind = DBKIND_NONE;
    inline static const std::string kNoText;
    const std::string* m_columnList = &kNoText;
    const char* m_versionStamp = nullptr;
    const char* m_serialName = nullptr;
    void* m_serialMember = nullptr;
    const std::string* m_description = &kNoText;
    TWDBRowBase* (*m_makeRegistry)() = nullptr;
    mutable TWDBRowBase* m_registry = nullptr;
    char m_procCode[21] = {};
    int m_isolation = 0;
    std::string m_orderBy;
    int m_top = 0;
    archdb::SqlText m_where;  // the condition as the system built it and as it runs on SQLite
    // Set when a condition or assignment could not be formatted: running anyway would select more
    // rows than the caller asked for.
    std::string m_conditionError;

    const archdb::ColumnDesc* m_columns = nullptr;
    size_t m_columnCount = 0;
    void* m_row = nullptr;
    const std::vector<int>* m_keyColumns = nullptr;
    const LayoutTexts* m_layout = nullptr;  // the family's column and insert texts
    TWSimpleDBConnObject m_conn;

    size_t m_reserved = 0;
    std::string m_formattedInputs;
    std::vector<archdb::DbValue> m_inputs;
    std::vector<std::unique_ptr<TWDBDataTypeBase>> m_boundValues;
    bool m_boundInputs = false;
    std::string m_inputError;  // why the last inputs could not be formatted

    std::unique_ptr<Cursor> m_cursor;       // the open statement or call
    std::unique_ptr<Cursor> m_spareCursor;  // kept for the next one
    // The texts of the last statement, as sent and as run: the statement's own, or texts that outlive
    // it (a family's insert, a select this thread built before). A select's display text is built
    // only when it is asked for.
    mutable std::string m_ownDisplay;
    std::string m_ownSql;
    const std::string* m_display = &m_ownDisplay;
    const std::string* m_sql = &m_ownSql;
    mutable bool m_displayPending = false;
    // The condition that select ran with, when it has been formatted anew since.
    mutable bool m_displayedWhereKept = false;
    std::string m_displayedWhere;
    std::shared_ptr<const std::string> m_selectSql;
    // What the select in m_selectSql was built for.
    bool m_selectCount = false;
    int m_selectTop = 0;
    std::string m_selectWhere;
    std::string m_selectOrderBy;
    // Which texts m_display and m_sql point at, so that a repeated statement keeps them.
    enum class ExecutedText { Other, Select, Insert } m_executedText = ExecutedText::Other;
    mutable std::string m_errorText;
    int m_errorCode = 0;
    DBtran* m_registeredWith = nullptr;

    friend class DBtran;
};

int getOneRow(DBtable* table, bool unused, int reserved1, int reserved2);
int getNextRow(DBtable* table, int* fetchedFlag, int reserved1, int reserved2);

// What every outermost transaction of the process passes through, set by the library that owns the rules
// of the stored state: `begun` after the transaction began (it may prepare what `check` reads), `check`
// before it commits: 0 lets it commit; else the transaction is rolled back whole and its commit answers
// DB_ERR_REFUSED with the refusal `check` gave. Savepoints (nested transactions) pass through neither:
// what holds is what the outermost one commits.
struct CommitCheck {
    void (*begun)() = nullptr;
    int (*check)(std::string& refusal) = nullptr;
};
void setCommitCheck(const CommitCheck& check);

// A transaction on the calling thread's connection. Nested transactions of one thread are savepoints.
class DBtran : public DBtable {
  public:
    enum : uint32_t { STATE_OPEN = 4 };
    explicit DBtran(bool start = false);
    ~DBtran() override;

    int startTran();
    int commitTran(bool unused = false);
    int rollbackTran();
    bool isStarted() const { return (m_state & STATE_OPEN) != 0; }
    // Virtual so that a test can stand in a transaction whose registration fails.
    virtual void addObject(DBtable* table);
    void removeObject(DBtable* table);
    size_t objectCount() const { return m_objects.size(); }

  private:
    int end(bool commit);
    std::vector<DBtable*> m_objects;
    std::string m_savepoint;  // empty for the outermost transaction
    void* m_connection = nullptr;
    std::weak_ptr<const int> m_connectionLife;
};
