// The embedded database: which file the process uses, one SQLite connection per thread, prepared
// statement cache, and schema creation from table declarations.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "db/ColumnDesc.h"
#include "db/DbValue.h"

class DBtran;

namespace archdb {

class Connection {
  public:
    Connection(sqlite3* db, std::string path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    // Expires when the connection is closed, so that holders of its statements never touch them after.
    std::weak_ptr<const int> lifeToken() const { return m_life; }
    const std::string& path() const { return m_path; }
    // Opened on a file this process may not write, or in a folder it may not write: it reads, and every
    // write is refused (SQLITE_READONLY).
    bool readOnly() const { return m_readOnly; }

    // Whether `stmt` would write on a connection opened read-only: such a write is not run, and is noted as
    // refused (writeRefusedAsReadOnly).
    bool refusesWrite(sqlite3_stmt* stmt);

    // A prepared statement for `sql`, from the cache when a free one is there. `sql` is one statement:
    // text after its end is refused.
    int acquire(const std::string& sql, sqlite3_stmt** stmt, std::string& error);
    void release(sqlite3_stmt* stmt);

    // The statements of this many texts, the most recently used, stay prepared.
    static constexpr size_t kCachedTexts = 256;
    size_t cachedTexts() const { return m_cache.size(); }

    // Runs SQL without results (several statements allowed). A read transaction open on the connection
    // ends first.
    int exec(const std::string& sql, std::string* error);

    // The read transaction of ReadTransaction: begun when the connection has no transaction open (false
    // otherwise, and on failure); ended before anything else can write (exec, a writing statement).
    bool beginReadTransaction();
    void endReadTransaction();
    bool inReadTransaction() const { return m_readTransaction; }

    // Transactions open on this connection, innermost last.
    std::vector<DBtran*> transactions;
    unsigned savepointCounter = 0;

    // What the commit check said of the last commit it checked on this connection: the code of its refusal
    // (0 when it let the commit pass) and the argument of its text (a name, an account), kept for the caller that reports it.
    long long commitRefusal = 0;
    std::string commitRefusalArgument;

    // The writers of one process queue on an in-process lock of the database before BEGIN IMMEDIATE, and
    // each is woken as the one before it ends: in SQLite's busy handler they would sleep and retry, and
    // eight writers would create less than one. Writers of other processes still meet the busy timeout,
    // which also bounds the wait here (SQLITE_BUSY when it runs out). Held until unlockWriter or until
    // the connection closes.
    int lockWriter(std::string& error);
    void unlockWriter();

  private:
    struct Slot;
    using Cache = std::unordered_map<std::string, Slot>;
    // The prepared statements of one SQL text: those not in use, and how many there are in all.
    struct Slot {
        std::vector<sqlite3_stmt*> free;
        int prepared = 0;
        std::list<Cache::iterator>::iterator recent;  // its place in m_recent
    };
    void forgetOldest();

    bool m_readTransaction = false;
    std::shared_ptr<std::timed_mutex> m_writerLock;
    std::unique_lock<std::timed_mutex> m_writing;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    sqlite3* m_db;
    std::string m_path;
    bool m_readOnly;
    Cache m_cache;
    std::list<Cache::iterator> m_recent;                // most recently used first
    std::unordered_map<sqlite3_stmt*, Slot*> m_slotOf;  // every cached statement, in use or not
    // The slot used last: a statement run again and again finds it without hashing its text.
    const std::string* m_lastSql = nullptr;
    Slot* m_lastSlot = nullptr;
};

// Holds one read transaction on the calling thread's connection while it lives: the statements of a
// long query then read one snapshot and take the database's lock once, not each on its own. Nothing
// happens when a transaction is open already. A write on the connection (a DBtran, a writing statement,
// exec) ends it first, so writes run exactly as they would without it.
class ReadTransaction {
  public:
    ReadTransaction();
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    Connection* m_conn = nullptr;  // the connection whose transaction this began
    std::weak_ptr<const int> m_life;
};

// The application id in the header of every database the layer makes ("ARMG"), by which a database of
// this system is told from another program's.
inline constexpr uint32_t kApplicationId = 0x41524d47;

// Makes `path` the process's database (created when missing; a path that is no regular file is refused with
// SQLITE_CANTOPEN) with the platform's own tables, the given
// declared tables and indexes, marked with kApplicationId. A declared table that a database made earlier
// holds in another form is rebuilt in the declared form, its rows kept. A file that holds another
// program's database is refused (SQLITE_NOTADB) and left as it was: one that carries another mark, or none
// and tables of which no one is declared or the platform's (the databases made before the mark have theirs),
// or no table of them and anything else of anyone's (a view, a user version); nothing beside it is made or
// written either while it is told. A file the process may not write, or in a folder it may not write, is read
// without writing anything, also beside it (no WAL or shared-memory file is made or written there): each
// write on it is refused with SQLITE_READONLY, and so is opening it when its schema is not this version's;
// opening it is refused with SQLITE_CANTOPEN while it has a WAL file and no shared-memory file, which SQLite
// would make to read the log. The symbolic links of `path` are followed once, here: the file they lead to is
// what is tested (its mode, its folder, the files beside it) and what every connection opens. Every thread's
// next statement uses the database. Returns 0 or an SQLite code.
int openDatabase(const std::string& path, const std::vector<TableDecl>& tables, std::string* error);
int openDatabase(const std::string& path, const std::vector<TableDecl>& tables,
                 const std::vector<IndexDecl>& indexes, std::string* error);

// Whether openDatabase would make the file a new database: it is missing, empty, or an SQLite file that
// holds no schema object and whose application id and user version are 0. Such a file has no users yet.
bool databaseIsNew(const std::string& path);

// Why a database file is read-only to this process: not (kNone), the file itself (its mode, its owner, a
// read-only file system), or its folder, where SQLite makes the files that a change writes beside it.
enum class ReadOnlyRefusal { kNone, kFile, kFolder };

// Whether a write of this process was refused because its database is read-only to it, and why.
ReadOnlyRefusal writeRefusedAsReadOnly();

// Names compare as the management database compares them: case-insensitively also beyond ASCII,
// trailing blanks ignored, accents apart. The schema declares text columns with SQLite's own NOCASE, so
// that any SQLite tool reads the file (comparing ASCII letters case-insensitively); every connection of
// the layer redefines NOCASE as the full comparison. No index depends on it: name columns that lookups
// search are indexed through a stored comparison key, NAME_KEY(name), which the layer's connections
// compute and other tools read (and cannot write, lacking the function). A connection opened elsewhere
// on the file registers both with registerNameCollation. Databases made before named the collation
// NAME_CI; it stays registered under that name too, so that they open and are brought to this form.
inline constexpr char kNameCollation[] = "NOCASE";
inline constexpr char kLegacyNameCollation[] = "NAME_CI";
inline constexpr char kNameKeyFunction[] = "NAME_KEY";
int registerNameCollation(sqlite3* db);
// The comparison key of a name: equal keys for names that compare equal.
std::string nameKey(std::string_view name);
// The stored key column of a keyed name column.
std::string nameKeyColumn(const std::string& column);
// A condition of `table` in SQLite's form, its searches of keyed name columns ("name = ?") made
// searches of their keys.
std::string conditionForSqlite(const std::string& table, const std::string& condition);
// Changes whenever a database is opened; caches of statement texts key on it.
unsigned schemaGeneration();
// The database as openDatabase was given it, and the file that name leads to (its symbolic links
// followed), which every connection opens and beside which SQLite keeps its files.
std::string databasePath();
std::string databaseFile();

// How the layer's connections sync commits: "FULL" unless ARCHMGR_DB_SYNCHRONOUS is "normal".
const char* synchronousMode();
// A value of ARCHMGR_DB_SYNCHRONOUS read: "NORMAL" or "FULL" for the word in any case, null for another.
const char* readSynchronousMode(const char* text);
// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY: 30 s, or
// ARCHMGR_DB_BUSY_TIMEOUT_MS when it reads.
inline constexpr int kDefaultBusyTimeoutMs = 30000;
inline constexpr int kMaxBusyTimeoutMs = 3600000;
int busyTimeoutMs();
// A value of ARCHMGR_DB_BUSY_TIMEOUT_MS read: 0 to kMaxBusyTimeoutMs, or -1 when it is no such number.
int readBusyTimeoutMs(const char* text);

// The calling thread's connection to the process's database, opened on first use.
Connection* threadConnection(int& code, std::string& error);

// Closes the calling thread's connection (its statements must be finished).
void closeThreadConnection();

// CREATE TABLE IF NOT EXISTS text of a declaration, with the stored key columns of `keyedNames`.
std::string tableDdl(const TableDecl& table, const std::vector<std::string>& keyedNames = {});

// Tables that only the platform's procedure and cursor bodies use, declared by those bodies.
void declarePlatformTable(const std::string& ddl);

// Binds `v` to parameter `index` (1-based).
int bindValue(sqlite3_stmt* stmt, int index, const DbValue& v);
DbValue columnValue(sqlite3_stmt* stmt, int column);

// Runs a query with bound values and collects its rows.
int query(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds,
          std::vector<DbRow>& rows, std::string& error);

// The current row of a running statement, read in place: nothing is copied until the reader asks.
class RowView {
  public:
    explicit RowView(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    // The column's text ("" for NULL); valid until the next row.
    std::string_view text(int column) const;
    sqlite3_stmt* statement() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt;
};

// Runs a query with bound values and hands each row to `onRow` as the statement reaches it, so that a
// long list is never held twice. `onRow` answering false stops the query (not an error).
template <class OnRow>
int forEachRow(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds, OnRow&& onRow,
               std::string& error);
int stepRows(Connection& conn, sqlite3_stmt* stmt, const std::vector<DbValue>& binds, std::string& error,
             bool (*onRow)(void*, const RowView&), void* context);

template <class OnRow>
int forEachRow(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds, OnRow&& onRow,
               std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (int rc = conn.acquire(sql, &stmt, error); rc != SQLITE_OK) return rc;
    return stepRows(
        conn, stmt, binds, error,
        [](void* context, const RowView& row) -> bool {
            return (*static_cast<std::remove_reference_t<OnRow>*>(context))(row);
        },
        &onRow);
}

}  // namespace archdb
