#include "db/DbConnection.h"

#include <fcntl.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <mutex>

#include "db/SqlText.h"
#include "host/files/FileWithoutWaiting.h"
#include "host/settings/SettingNumber.h"

namespace archdb {
namespace {

std::mutex g_pathMutex;
std::string g_path;
std::string g_file;  // the file g_path names, which every connection opens
// Changes whenever the process's database changes; read without the mutex on every statement.
std::atomic<unsigned> g_generation{0};

std::vector<std::string>& platformTables() {
    static std::vector<std::string> tables;
    return tables;
}

// SQLite counts every allocation of every connection under one process-wide mutex unless told otherwise,
// and in a build without lookaside buffers (Debian's) every small allocation counts: the threads' connections
// would queue on that mutex. Nothing here reads those counts. It can be set only before SQLite starts, which
// loading this library precedes; when SQLite has started already it stays as it is.
const int g_allocationCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Set when the thread's connection holder is destroyed, as the thread ends. Trivially destructible, so
// it can still be read afterwards by code that runs later in the thread's end (or the process's, for the
// main thread): such code gets no connection, and closing one does nothing.
thread_local bool t_connEnded = false;

struct ThreadConn {
    std::unique_ptr<Connection> conn;
    unsigned generation = 0;
    ~ThreadConn() {
        conn.reset();
        t_connEnded = true;
    }
};
thread_local ThreadConn t_conn;

// SQL Server functions that the system's conditions use.
void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(ms));
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // LEN ignores trailing blanks.
    const unsigned char* s = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && s[n - 1] == ' ') --n;
    sqlite3_result_int(ctx, n);
}

// ---- names compare as the management database compares them ----

// The calling process's case mappings of every Unicode letter; without a UTF-8 locale only ASCII
// letters fold.
locale_t caseLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

constexpr uint32_t kNotUtf8 = 0x110000;  // a byte that starts no character: beyond every code point

// The next code point of [p, end); a byte that does not start a well-formed character stands for itself
// above the code points, so that every text still has one place in the order.
uint32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    const int more = lead >= 0xF0 && lead <= 0xF4  ? 3
                     : lead >= 0xE0                ? 2
                     : lead >= 0xC2 && lead < 0xE0 ? 1
                                                   : -1;
    if (more < 0 || end - p < more) return kNotUtf8 + lead;
    uint32_t cp = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if ((p[k] & 0xC0) != 0x80) return kNotUtf8 + lead;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    p += more;
    return cp;
}

// Lower case of the upper case, so that letters with two lower forms (final and inner sigma) meet.
uint32_t foldCase(uint32_t cp, locale_t loc) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    if (cp >= kNotUtf8 || !loc) return cp;
    return static_cast<uint32_t>(towlower_l(towupper_l(static_cast<wint_t>(cp), loc), loc));
}

// Case-insensitive beyond ASCII, trailing blanks ignored, accents kept apart.
int compareNames(void*, int lengthA, const void* a, int lengthB, const void* b) {
    auto pa = static_cast<const unsigned char*>(a), pb = static_cast<const unsigned char*>(b);
    while (lengthA > 0 && pa[lengthA - 1] == ' ') --lengthA;
    while (lengthB > 0 && pb[lengthB - 1] == ' ') --lengthB;
    const unsigned char *endA = pa + lengthA, *endB = pb + lengthB;
    const locale_t loc = caseLocale();
    while (pa < endA && pb < endB) {
        if (*pa == *pb && *pa < 0x80) {
            ++pa, ++pb;
            continue;
        }
        const uint32_t ca = foldCase(nextCodePoint(pa, endA), loc);
        const uint32_t cb = foldCase(nextCodePoint(pb, endB), loc);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return (pa < endA) - (pb < endB);
}

}  // namespace

const char* synchronousMode() {
    // A committed change must survive a power loss: FULL syncs the log at every commit. NORMAL, which
    // may lose the last commits on a power loss (never corrupts), is for those who choose speed.
    const char* chosen = readSynchronousMode(std::getenv("ARCHMGR_DB_SYNCHRONOUS"));
    return chosen ? chosen : "FULL";
}

const char* readSynchronousMode(const char* text) {
    if (text && strcasecmp(text, "normal") == 0) return "NORMAL";
    if (text && strcasecmp(text, "full") == 0) return "FULL";
    return nullptr;
}

int busyTimeoutMs() {
    const int chosen = readBusyTimeoutMs(std::getenv("ARCHMGR_DB_BUSY_TIMEOUT_MS"));
    return chosen >= 0 ? chosen : kDefaultBusyTimeoutMs;
}

int readBusyTimeoutMs(const char* text) { return static_cast<int>(settingNumber(text, kMaxBusyTimeoutMs)); }

namespace {

void fnNameKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string key = nameKey(std::string_view(text ? text : "", sqlite3_value_bytes(argv[0])));
    sqlite3_result_text(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The file `path` names, as SQLite opens it: every symbolic link followed (a link to a missing file too,
// which SQLite makes where the link points), as an absolute name. The tests of whether this process may write
// it, and of the files beside it (-wal, -shm), are then made where SQLite makes them: beside a link they
// would test another folder. A name that does not resolve (a missing folder, one this process may not
// search, a loop of links) is kept as it is: opening it says why.
std::string fileNamedBy(const std::string& path) {
    namespace fs = std::filesystem;
    std::string name = path;
    // As many links as the system follows in one name.
    for (int links = 0; links < 40; ++links) {
        if (const std::unique_ptr<char, decltype(&std::free)> real(realpath(name.c_str(), nullptr),
                                                                   &std::free);
            real)
            return real.get();
        if (errno != ENOENT) return name;
        std::error_code ec;
        const fs::path missing(name);
        if (fs::is_symlink(fs::symlink_status(missing, ec))) {
            const fs::path target = fs::read_symlink(missing, ec);
            if (ec) return name;
            name = (target.is_absolute() ? target : missing.parent_path() / target).string();
            continue;
        }
        const std::string folder = missing.parent_path().empty() ? "." : missing.parent_path().string();
        const std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
        return real ? (fs::path(real.get()) / missing.filename()).string() : name;
    }
    return name;
}

// The first bytes of the file: how many were read, 0 for an empty file, -1 when it cannot be read.
long readHeader(const std::string& path, unsigned char (&header)[100]) {
    // The file was a regular one when tested; should it be a FIFO by now, the open does not wait for it.
    std::string why;
    const int fd = openWithoutWaiting(path, O_RDONLY, 0, true, why);
    if (fd < 0) return -1;
    size_t size = 0;
    while (size < sizeof header) {
        const ssize_t n = ::read(fd, header + size, sizeof header - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<long>(size);
}

// The URI of a file for sqlite3_open_v2 with SQLITE_OPEN_URI: the path with every byte a URI could read
// otherwise escaped.
std::string fileUri(const std::string& path, const char* parameters) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        }
    }
    return uri + "?" + parameters;
}

bool besideExists(const std::string& path, const char* suffix) {
    return access((path + suffix).c_str(), F_OK) == 0;
}

// A WAL file without its shared-memory index (its writer died, and the index went): SQLite reads the log only
// through that index, and makes it where it is missing, owned by the reading user and with the database's
// mode. Made by a user who may not write the database, the owner could not write it, and every later change
// would fail until it is removed. Such a user gets no connection.
bool logWithoutIndex(const std::string& path) {
    return besideExists(path, "-wal") && !besideExists(path, "-shm");
}

constexpr char kLogWithoutIndex[] =
    "its write-ahead log has no shared-memory file beside it, and reading the log would make one owned "
    "by this user, who may not change the database, which would make every later change fail; it can be "
    "read once a user who may change it has opened it";

// The URI by which a connection that only reads opens `path`. A file in WAL mode with no WAL file beside it
// has everything in the file itself and is read as immutable: a reader that cannot write would otherwise
// create a WAL and a shared-memory file beside it, owned by its user and with the file's mode, that a later
// writer may not write (every change then fails until they are removed), or fail where it may not create
// them. The price: a change another process commits while such a reader reads is not seen. With a WAL file
// beside it (a writer at work, or one that died), the reader reads through it and its shared-memory file as
// they stand: it never writes that file, nor makes it (readonly_shm; see logWithoutIndex).
std::string readOnlyUri(const std::string& path) {
    unsigned char header[100];
    // The read and write versions are 2 in WAL mode.
    const bool wal = readHeader(path, header) >= 20 && header[18] == 2 && header[19] == 2;
    const bool log = wal && besideExists(path, "-wal");
    return fileUri(path, wal && !log ? "mode=ro&immutable=1" : "mode=ro&readonly_shm=1");
}

// Why an existing file is read-only for this process, if it is: the file itself (its mode, its owner, a
// read-only file system), or its folder, where SQLite makes the files a change writes beside the database.
ReadOnlyRefusal readOnlyCause(const std::string& path) {
    const auto refused = [](const char* file, int mode) {
        return faccessat(AT_FDCWD, file, mode, AT_EACCESS) != 0 &&
               (errno == EACCES || errno == EPERM || errno == EROFS);
    };
    if (refused(path.c_str(), W_OK)) return ReadOnlyRefusal::kFile;
    // A missing file is made, or what keeps it from being made is said then.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (access(path.c_str(), F_OK) != 0 || !refused(folder.empty() ? "." : folder.c_str(), W_OK | X_OK))
        return ReadOnlyRefusal::kNone;
    return ReadOnlyRefusal::kFolder;
}

// Why the process's database is read-only to it, as its last connection found; and whether a write was
// refused for it.
std::atomic<ReadOnlyRefusal> g_readOnlyCause{ReadOnlyRefusal::kNone};
std::atomic<bool> g_writeRefusedAsReadOnly{false};

int openConnection(const std::string& path, std::unique_ptr<Connection>& out, std::string& error) {
    sqlite3* db = nullptr;
    const ReadOnlyRefusal cause = readOnlyCause(path);
    const bool readOnly = cause != ReadOnlyRefusal::kNone;
    if (readOnly && logWithoutIndex(path)) {
        error = kLogWithoutIndex;
        return SQLITE_CANTOPEN;
    }
    g_readOnlyCause = cause;
    int rc = readOnly
                 ? sqlite3_open_v2(readOnlyUri(path).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                 : sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs());
    out = std::make_unique<Connection>(db, path);
    // journal_mode=WAL writes only when the file is not in WAL mode yet; reading it takes no write lock.
    // The page cache holds what the console's lists read row after row (a list of ten thousand policies
    // reads some ten megabytes of pages): the default two megabytes would read them again for every row's
    // lookups. It grows only as far as it is used.
    rc = out->exec(std::string(readOnly ? "" : "PRAGMA journal_mode=WAL; ") + "PRAGMA synchronous=" +
                       synchronousMode() + "; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-32768;",
                   &error);
    if (rc != SQLITE_OK) return rc;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "ISNULL", 2, flags, nullptr, fnIsNull, nullptr, nullptr);
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "LEN", 1, flags, nullptr, fnLen, nullptr, nullptr);
    rc = registerNameCollation(db);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    return rc;
}

const char* sqlType(char letter) {
    switch (letter) {
        case 'i':
        case 'b':
        case 'x':
            return "INTEGER";
        case 'f':
            return "REAL";
        default:
            return "TEXT COLLATE NOCASE";
    }
}

}  // namespace

namespace {

// One writer lock per database file the process opens; connections to it share it.
std::shared_ptr<std::timed_mutex> writerLockOf(const std::string& path) {
    static std::mutex guard;
    static std::unordered_map<std::string, std::shared_ptr<std::timed_mutex>> locks;
    std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<std::timed_mutex>& writerLock = locks[path];
    if (!writerLock) writerLock = std::make_shared<std::timed_mutex>();
    return writerLock;
}

// The writing statement of this thread's connection that took the writer lock outside a transaction; the
// lock is let go when the statement is released.
thread_local sqlite3_stmt* t_lockedFor = nullptr;

// A writing statement outside a transaction queues on the writer lock like a transaction does: SQLite would
// commit it on its own, but have it sleep in the busy handler first while another thread's change is open.
int lockForWrite(Connection& conn, sqlite3_stmt* stmt, std::string& error) {
    if (t_lockedFor || !conn.transactions.empty() || sqlite3_stmt_readonly(stmt) ||
        !sqlite3_get_autocommit(conn.handle()))
        return SQLITE_OK;
    const int rc = conn.lockWriter(error);
    if (rc == SQLITE_OK) t_lockedFor = stmt;
    return rc;
}

}  // namespace

Connection::Connection(sqlite3* db, std::string path)
    : m_writerLock(writerLockOf(path)),
      m_writing(*m_writerLock, std::defer_lock),
      m_db(db),
      m_path(std::move(path)),
      m_readOnly(sqlite3_db_readonly(db, "main") == 1) {}

Connection::~Connection() {
    t_lockedFor = nullptr;
    for (auto& [stmt, slot] : m_slotOf) sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

int Connection::lockWriter(std::string& error) {
    if (m_writing.owns_lock()) return SQLITE_OK;
    if (m_writing.try_lock_for(std::chrono::milliseconds(busyTimeoutMs()))) return SQLITE_OK;
    error = sqlite3_errstr(SQLITE_BUSY);
    return SQLITE_BUSY;
}

void Connection::unlockWriter() {
    if (m_writing.owns_lock()) m_writing.unlock();
}

int Connection::acquire(const std::string& sql, sqlite3_stmt** stmt, std::string& error) {
    Slot* slot = m_lastSlot && *m_lastSql == sql ? m_lastSlot : nullptr;
    if (!slot) {
        auto [it, added] = m_cache.try_emplace(sql);
        slot = &it->second;
        if (added) {
            m_recent.push_front(it);
            slot->recent = m_recent.begin();
        } else if (slot->recent != m_recent.begin()) {
            m_recent.splice(m_recent.begin(), m_recent, slot->recent);
        }
        m_lastSql = &it->first;
        m_lastSlot = slot;
        if (added && m_cache.size() > kCachedTexts) forgetOldest();
    }
    if (!slot->free.empty()) {
        *stmt = slot->free.back();
        slot->free.pop_back();
        if (m_readTransaction && !sqlite3_stmt_readonly(*stmt)) endReadTransaction();
        if (const int rc = lockForWrite(*this, *stmt, error)) {
            release(*stmt);
            *stmt = nullptr;
            return rc;
        }
        return SQLITE_OK;
    }
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                stmt, &tail);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        *stmt = nullptr;
        return rc;
    }
    // SQLite prepares the first statement only; what follows it would be dropped without a word.
    while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    if (tail && *tail) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        error = "SQL text after the end of the statement is refused: " + std::string(tail).substr(0, 80);
        return SQLITE_ERROR;
    }
    if (refusesWrite(*stmt)) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        error = sqlite3_errstr(SQLITE_READONLY);
        return SQLITE_READONLY;
    }
    if (m_readTransaction && !sqlite3_stmt_readonly(*stmt)) endReadTransaction();
    // Keep a few statements per text; a deeper nesting of the same text runs uncached.
    if (slot->prepared < 4) {
        ++slot->prepared;
        m_slotOf.emplace(*stmt, slot);
    }
    if (const int rc = lockForWrite(*this, *stmt, error)) {
        release(*stmt);
        *stmt = nullptr;
        return rc;
    }
    return SQLITE_OK;
}

// Finalizes the statements of the least recently used text that has none in use; never those of the
// text just added, which is the most recent.
void Connection::forgetOldest() {
    if (m_recent.size() < 2) return;
    for (auto r = std::prev(m_recent.end());; --r) {
        Slot& slot = (*r)->second;
        if (static_cast<size_t>(slot.prepared) == slot.free.size()) {
            for (sqlite3_stmt* st : slot.free) {
                m_slotOf.erase(st);
                sqlite3_finalize(st);
            }
            if (&slot == m_lastSlot) m_lastSql = nullptr, m_lastSlot = nullptr;
            m_cache.erase(*r);
            m_recent.erase(r);
            return;
        }
        if (r == std::next(m_recent.begin())) return;  // every older text has a statement running
    }
}

bool Connection::refusesWrite(sqlite3_stmt* stmt) {
    if (!m_readOnly || sqlite3_stmt_readonly(stmt)) return false;
    g_writeRefusedAsReadOnly = true;
    return true;
}

void Connection::release(sqlite3_stmt* stmt) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (stmt == t_lockedFor) {
        t_lockedFor = nullptr;
        if (transactions.empty()) unlockWriter();
    }
    auto it = m_slotOf.find(stmt);
    if (it == m_slotOf.end()) {
        sqlite3_finalize(stmt);
        return;
    }
    it->second->free.push_back(stmt);
}

int Connection::exec(const std::string& sql, std::string* error) {
    if (m_readTransaction) endReadTransaction();
    char* msg = nullptr;
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &msg);
    if ((rc & 0xff) == SQLITE_READONLY) g_writeRefusedAsReadOnly = true;
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

bool Connection::beginReadTransaction() {
    if (m_readTransaction || !transactions.empty() || !sqlite3_get_autocommit(m_db)) return false;
    // A deferred transaction takes the read lock with its first statement and keeps it to the end.
    m_readTransaction = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    return m_readTransaction;
}

void Connection::endReadTransaction() {
    if (!m_readTransaction) return;
    // Only reads ran in it; statements still reading keep their own lock until they finish.
    if (sqlite3_get_autocommit(m_db) || sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_readTransaction = false;
}

ReadTransaction::ReadTransaction() {
    int code = 0;
    std::string error;
    Connection* conn = threadConnection(code, error);
    if (conn && conn->beginReadTransaction()) {
        m_conn = conn;
        m_life = conn->lifeToken();
    }
}

ReadTransaction::~ReadTransaction() {
    if (m_conn && !m_life.expired()) m_conn->endReadTransaction();
}

constexpr char kCreateTable[] = "CREATE TABLE ";
constexpr char kIfNotExists[] = "IF NOT EXISTS ";

int registerNameCollation(sqlite3* db) {
    int rc = sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, compareNames, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kLegacyNameCollation, SQLITE_UTF8, nullptr, compareNames,
                                         nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, kNameKeyFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                     fnNameKey, nullptr, nullptr);
    return rc;
}

std::string nameKey(std::string_view name) {
    size_t length = name.size();
    while (length > 0 && name[length - 1] == ' ') --length;
    auto p = reinterpret_cast<const unsigned char*>(name.data());
    const unsigned char* end = p + length;
    const locale_t loc = caseLocale();
    std::string key;
    key.reserve(length);
    while (p < end) {
        const unsigned char* start = p;
        const uint32_t cp = nextCodePoint(p, end);
        if (cp >= kNotUtf8)
            key += static_cast<char>(*start);  // a byte that starts no character stands for itself
        else
            appendUtf8(key, foldCase(cp, loc));
    }
    return key;
}

std::string nameKeyColumn(const std::string& column) { return column + "Key"; }

std::string tableDdl(const TableDecl& table, const std::vector<std::string>& keyedNames) {
    std::string ddl = std::string(kCreateTable) + kIfNotExists + "\"" + table.objectName + "\" (";
    for (size_t i = 0; i < table.columnCount; ++i) {
        const ColumnDesc& c = table.columns[i];
        if (i) ddl += ", ";
        ddl += '"';
        ddl += c.name;
        ddl += "\" ";
        // AUTOINCREMENT: an id once given is never given again, also after its row is deleted.
        if (table.serialColumn && *table.serialColumn && std::string(table.serialColumn) == c.name)
            ddl += "INTEGER PRIMARY KEY AUTOINCREMENT";
        else
            ddl += sqlType(c.letter);
    }
    for (const std::string& name : keyedNames)
        ddl += ", \"" + nameKeyColumn(name) + "\" TEXT GENERATED ALWAYS AS (" + kNameKeyFunction + "(\"" +
               name + "\")) STORED";
    ddl += ")";
    return ddl;
}

void declarePlatformTable(const std::string& ddl) { platformTables().push_back(ddl); }

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Brings a declared table to its declaration: created when missing; when a database made before has it
// in another form (an id column without AUTOINCREMENT, other collations), rebuilt in the new form with
// the rows of the columns both forms have. AUTOINCREMENT then starts above the highest id kept.
int createOrRebuild(Connection& conn, const TableDecl& table, const std::vector<std::string>& keyedNames,
                    std::string* error) {
    const std::string ddl = tableDdl(table, keyedNames);
    // The database keeps the statement without its IF NOT EXISTS.
    const std::string kept = kCreateTable + ddl.substr(std::strlen(kCreateTable) + std::strlen(kIfNotExists));
    std::vector<DbRow> rows;
    std::string err;
    int rc = query(conn, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                   {DbValue::text(table.objectName)}, rows, err);
    if (rc == SQLITE_OK && rows.empty()) rc = conn.exec(ddl, &err);
    if (rc == SQLITE_OK && !rows.empty() && rows[0][0].asText() != kept) {
        const std::string name = table.objectName, old = name + "__before_rebuild";
        std::vector<DbRow> oldColumns;
        rc = conn.exec("ALTER TABLE " + quoted(name) + " RENAME TO " + quoted(old), &err);
        if (rc == SQLITE_OK) rc = conn.exec(ddl, &err);
        if (rc == SQLITE_OK)
            rc = query(conn, "SELECT name FROM pragma_table_info(?)", {DbValue::text(old)}, oldColumns, err);
        std::string common;
        for (const DbRow& column : oldColumns)
            for (size_t i = 0; i < table.columnCount; ++i)
                if (column[0].asText() == table.columns[i].name)
                    common += (common.empty() ? "" : ", ") + quoted(column[0].asText());
        if (rc == SQLITE_OK && !common.empty())
            rc = conn.exec(
                "INSERT INTO " + quoted(name) + " (" + common + ") SELECT " + common + " FROM " + quoted(old),
                &err);
        if (rc == SQLITE_OK) rc = conn.exec("DROP TABLE " + quoted(old), &err);
    }
    if (rc != SQLITE_OK && error) *error = table.objectName + std::string(": ") + err;
    return rc;
}

// The columns an index covers: a keyed name column through its stored key.
std::vector<std::string> indexColumns(const IndexDecl& index) {
    std::vector<std::string> columns(1);
    for (const char* c = index.columns; *c; ++c) {
        if (*c == ' ') continue;
        if (*c == ',')
            columns.emplace_back();
        else
            columns.back() += *c;
    }
    for (std::string& column : columns)
        if (index.keyedName && column == index.keyedName) column = nameKeyColumn(column);
    return columns;
}

std::string indexName(const IndexDecl& index) {
    std::string name = std::string("ix_") + index.table;
    for (const std::string& column : indexColumns(index)) name += "_" + column;
    return name;
}

std::string indexDdl(const IndexDecl& index) {
    std::string columns;
    for (const std::string& column : indexColumns(index))
        columns += (columns.empty() ? "" : ", ") + quoted(column);
    return "CREATE INDEX IF NOT EXISTS " + quoted(indexName(index)) + " ON " + quoted(index.table) + " (" +
           columns + ")";
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The keyed name columns of each table (lower-case table name), from the indexes of the open database.
using KeyedNames = std::unordered_map<std::string, std::vector<std::string>>;
std::mutex g_keyedMutex;
KeyedNames g_keyedNames;

KeyedNames keyedNamesOf(const std::vector<IndexDecl>& indexes) {
    KeyedNames keyed;
    for (const IndexDecl& index : indexes) {
        if (!index.keyedName) continue;
        std::vector<std::string>& names = keyed[lowered(index.table)];
        if (std::find(names.begin(), names.end(), index.keyedName) == names.end())
            names.emplace_back(index.keyedName);
    }
    return keyed;
}

const std::vector<std::string>& keyedNamesOfTable(const KeyedNames& keyed, const std::string& table) {
    static const std::vector<std::string> none;
    auto it = keyed.find(lowered(table));
    return it == keyed.end() ? none : it->second;
}

// The name of the table, index or view that a platform declaration creates ("CREATE ... IF NOT EXISTS X").
std::string declaredObjectName(const std::string& ddl) {
    size_t at = ddl.find(kIfNotExists);
    if (at == std::string::npos) return "";
    at += std::strlen(kIfNotExists);
    size_t end = at;
    while (end < ddl.size() && ddl[end] != ' ' && ddl[end] != '(') ++end;
    std::string name = ddl.substr(at, end - at);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
}

// What a database file holds, as far as telling this system's database from another program's needs.
struct StoredSchema {
    uint32_t mark = 0;  // application id
    uint32_t userVersion = 0;
    size_t objects = 0;               // tables, views, indexes and triggers
    std::vector<std::string> tables;  // their names, lower case

    // Nothing of anyone's: a file this system may make its database, as one whose making broke off.
    bool isNew() const { return objects == 0 && mark == 0 && userVersion == 0; }
};

// Read on a connection of its own that writes nothing, also beside the file. A WAL file without its
// shared-memory index is read through an index in the connection's own memory, which SQLite keeps only for a
// connection that holds the file's exclusive lock, and so only for a process that may write the file: it is
// opened for writing, only read, and closed without the checkpoint that would write the log into the file.
int readStoredSchema(const std::string& path, StoredSchema& stored, std::string& error) {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    if (!logWithoutIndex(path)) {
        rc = sqlite3_open_v2(readOnlyUri(path).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else if (readOnlyCause(path) == ReadOnlyRefusal::kFile) {
        error = kLogWithoutIndex;
        return SQLITE_CANTOPEN;
    } else {
        rc = sqlite3_open_v2(fileUri(path, "mode=rw").c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, busyTimeoutMs());
    const auto each = [&](const char* sql, auto&& onRow) {
        sqlite3_stmt* stmt = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            onRow(stmt);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_finalize(stmt);
    };
    each("PRAGMA application_id",
         [&](sqlite3_stmt* stmt) { stored.mark = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0)); });
    each("PRAGMA user_version", [&](sqlite3_stmt* stmt) {
        stored.userVersion = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0));
    });
    each("SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* stmt) {
        ++stored.objects;
        if (std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "table") == 0)
            stored.tables.push_back(lowered(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    });
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return rc;
}

bool hasSqliteMagic(const unsigned char (&header)[100], long size) {
    static const char kMagic[] = "SQLite format 3";
    return size == static_cast<long>(sizeof header) && std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

// Whether the file may become this system's database without changing another program's: it is new
// (missing, empty, or holding nothing of anyone's), carries this system's mark, or carries no mark and
// holds a table of this system (made before the mark). Read before any connection of the layer opens it,
// which would write to it.
int checkOwnDatabase(const std::string& path, const std::vector<TableDecl>& tables, std::string* error) {
    unsigned char header[100];
    const long size = readHeader(path, header);
    if (size <= 0) return SQLITE_OK;  // new, or what keeps it from being opened is said when it is
    if (!hasSqliteMagic(header, size)) {
        if (error) *error = "file is not a database";
        return SQLITE_NOTADB;
    }
    const uint32_t headerMark = static_cast<uint32_t>(header[68]) << 24 |
                                static_cast<uint32_t>(header[69]) << 16 |
                                static_cast<uint32_t>(header[70]) << 8 | header[71];
    if (headerMark == kApplicationId) return SQLITE_OK;
    StoredSchema stored;
    std::string err;
    if (int rc = readStoredSchema(path, stored, err); rc != SQLITE_OK) {
        if (error) *error = err;
        return rc;
    }
    if (stored.mark == kApplicationId || stored.isNew()) return SQLITE_OK;
    if (stored.mark == 0) {
        std::vector<std::string> own;
        for (const TableDecl& table : tables) own.push_back(lowered(table.objectName));
        for (const std::string& ddl : platformTables()) own.push_back(lowered(declaredObjectName(ddl)));
        for (const std::string& name : stored.tables)
            if (std::find(own.begin(), own.end(), name) != own.end()) return SQLITE_OK;
    }
    if (error) {
        char mark[32];
        std::snprintf(mark, sizeof mark, "application id 0x%08x", stored.mark);
        const std::string noTable = "it holds no table of the archive manager's";
        const std::string why =
            stored.mark      ? mark
            : stored.objects ? noTable
                             : "user version " + std::to_string(stored.userVersion) + ", and " + noTable;
        *error = std::string("it is another program's database (") + why + "), and is left as it is";
    }
    return SQLITE_NOTADB;
}

// Whether the file already holds every declared table in its declared form and every platform object
// and index: then opening it writes nothing and takes no write lock, so a query started while another
// process writes does not wait for it. Returns 0, or the code of a read that failed.
int readSchemaIsCurrent(Connection& conn, const std::vector<TableDecl>& tables,
                        const std::vector<IndexDecl>& indexes, const KeyedNames& keyed, bool& current,
                        std::string* error) {
    current = false;
    std::vector<DbRow> mark, rows;
    std::string err;
    int rc = query(conn, "PRAGMA application_id", {}, mark, err);
    if (rc == SQLITE_OK) rc = query(conn, "SELECT name, sql FROM sqlite_master", {}, rows, err);
    if (rc != SQLITE_OK) {
        if (error) *error = err;
        return rc;
    }
    if (mark.empty() || mark[0][0].asInt() != static_cast<int32_t>(kApplicationId)) return SQLITE_OK;
    std::unordered_map<std::string, std::string> stored;
    for (const DbRow& row : rows) stored.emplace(lowered(row[0].asText()), row[1].asText());
    auto find = [&](const std::string& name) { return stored.find(lowered(name)); };
    for (const TableDecl& table : tables) {
        const std::string ddl = tableDdl(table, keyedNamesOfTable(keyed, table.objectName));
        const std::string kept =
            kCreateTable + ddl.substr(std::strlen(kCreateTable) + std::strlen(kIfNotExists));
        auto it = find(table.objectName);
        if (it == stored.end() || it->second != kept) return SQLITE_OK;
    }
    for (const std::string& ddl : platformTables())
        if (find(declaredObjectName(ddl)) == stored.end()) return SQLITE_OK;
    for (const IndexDecl& index : indexes)
        if (find(indexName(index)) == stored.end()) return SQLITE_OK;
    current = true;
    return SQLITE_OK;
}

}  // namespace

int openDatabase(const std::string& path, const std::vector<TableDecl>& tables, std::string* error) {
    return openDatabase(path, tables, {}, error);
}

int openDatabase(const std::string& path, const std::vector<TableDecl>& tables,
                 const std::vector<IndexDecl>& indexes, std::string* error) {
    const std::string file = fileNamedBy(path);
    // Reading a FIFO's or a device's header would wait for a writer, or read what is no database. A missing
    // file is made.
    if (struct stat info{}; stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (error) *error = "not a regular file";
        return SQLITE_CANTOPEN;
    }
    if (int rc = checkOwnDatabase(file, tables, error); rc != SQLITE_OK) return rc;
    const KeyedNames keyed = keyedNamesOf(indexes);
    {
        std::lock_guard<std::mutex> lock(g_keyedMutex);
        g_keyedNames = keyed;
    }
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        g_path = path;
        g_file = file;
        ++g_generation;
    }
    int code = 0;
    std::string err;
    Connection* conn = threadConnection(code, err);
    if (!conn) {
        if (error) *error = err;
        return code;
    }
    bool current = false;
    int rc = conn->exec("BEGIN", error);
    if (rc == SQLITE_OK) {
        rc = readSchemaIsCurrent(*conn, tables, indexes, keyed, current, error);
        conn->exec("COMMIT", nullptr);
    }
    if (rc != SQLITE_OK || current) return rc;
    // Not a change the run asked for: its refusal is the opening's, said as such.
    if (conn->readOnly()) {
        if (error)
            *error = "its tables are not this version's, and this user may not change it to make them so";
        return SQLITE_READONLY;
    }
    rc = conn->exec("BEGIN IMMEDIATE", error);
    // Bound tables first, so that a platform declaration never shapes a table a binding owns.
    for (size_t i = 0; rc == SQLITE_OK && i < tables.size(); ++i)
        rc = createOrRebuild(*conn, tables[i], keyedNamesOfTable(keyed, tables[i].objectName), error);
    std::string script =
        "PRAGMA application_id = " + std::to_string(static_cast<int32_t>(kApplicationId)) + ";";
    for (const auto& ddl : platformTables()) script += ddl + ";";
    for (const auto& index : indexes) script += indexDdl(index) + ";";
    if (rc == SQLITE_OK) rc = conn->exec(script, error);
    if (rc == SQLITE_OK) rc = conn->exec("COMMIT", error);
    if (rc != SQLITE_OK) conn->exec("ROLLBACK", nullptr);
    return rc;
}

bool databaseIsNew(const std::string& path) {
    const std::string file = fileNamedBy(path);
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec) return !std::filesystem::exists(file, ec);  // missing; a folder is not new
    if (fileSize == 0) return true;
    unsigned char header[100];
    const long size = readHeader(file, header);
    StoredSchema stored;
    std::string ignored;
    return hasSqliteMagic(header, size) && readStoredSchema(file, stored, ignored) == SQLITE_OK &&
           stored.isNew();
}

ReadOnlyRefusal writeRefusedAsReadOnly() {
    if (!g_writeRefusedAsReadOnly) return ReadOnlyRefusal::kNone;
    // SQLite may refuse a write on a connection opened for writing too (a shared-memory file this user may
    // not write): the file is said to be why.
    const ReadOnlyRefusal cause = g_readOnlyCause;
    return cause == ReadOnlyRefusal::kNone ? ReadOnlyRefusal::kFile : cause;
}

unsigned schemaGeneration() { return g_generation.load(std::memory_order_acquire); }

std::string conditionForSqlite(const std::string& table, const std::string& condition) {
    std::string sql = toSqlite(condition);
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(g_keyedMutex);
        names = keyedNamesOfTable(g_keyedNames, table);
    }
    for (const std::string& name : names) {
        // "name = ?" (the column quoted or not, after a table alias or not) searches the stored key.
        std::string out;
        size_t i = 0;
        while (i < sql.size()) {
            const bool quotedName = sql[i] == '"';
            const size_t at = i + (quotedName ? 1 : 0);
            const bool startsWord = i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) ||
                                                sql[i - 1] == '_' || sql[i - 1] == '"');
            if (startsWord && sql.compare(at, name.size(), name) == 0 &&
                (at + name.size() == sql.size() ||
                 !(std::isalnum(static_cast<unsigned char>(sql[at + name.size()])) ||
                   sql[at + name.size()] == '_'))) {
                size_t j = at + name.size();
                if (quotedName) {
                    if (j >= sql.size() || sql[j] != '"') {
                        out += sql[i++];
                        continue;
                    }
                    ++j;
                }
                size_t k = j;
                while (k < sql.size() && sql[k] == ' ') ++k;
                if (k < sql.size() && sql[k] == '=' && (k + 1 >= sql.size() || sql[k + 1] != '=')) {
                    size_t v = k + 1;
                    while (v < sql.size() && sql[v] == ' ') ++v;
                    if (v < sql.size() && sql[v] == '?' &&
                        (v + 1 >= sql.size() || !std::isdigit(static_cast<unsigned char>(sql[v + 1])))) {
                        out += quoted(nameKeyColumn(name)) + " = " + kNameKeyFunction + "(?)";
                        i = v + 1;
                        continue;
                    }
                }
            }
            out += sql[i++];
        }
        sql = std::move(out);
    }
    return sql;
}

std::string databasePath() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_path;
}

std::string databaseFile() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_file;
}

Connection* threadConnection(int& code, std::string& error) {
    if (t_connEnded) {
        code = SQLITE_MISUSE;
        error = "the thread's database connection is closed: the thread is ending";
        return nullptr;
    }
    if (t_conn.conn && t_conn.generation == g_generation.load(std::memory_order_acquire))
        return t_conn.conn.get();
    std::string path;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        path = g_file;
        generation = g_generation.load(std::memory_order_relaxed);
    }
    if (t_conn.conn && t_conn.generation == generation) return t_conn.conn.get();
    t_conn.conn.reset();
    if (path.empty()) {
        code = SQLITE_CANTOPEN;
        error = "no database is open";
        return nullptr;
    }
    code = openConnection(path, t_conn.conn, error);
    if (code != SQLITE_OK) {
        t_conn.conn.reset();
        return nullptr;
    }
    t_conn.generation = generation;
    return t_conn.conn.get();
}

void closeThreadConnection() {
    if (!t_connEnded) t_conn.conn.reset();
}

int bindValue(sqlite3_stmt* stmt, int index, const DbValue& v) {
    switch (v.type) {
        case DbValue::Type::Null:
            return sqlite3_bind_null(stmt, index);
        case DbValue::Type::Int:
            return sqlite3_bind_int64(stmt, index, v.i);
        case DbValue::Type::Real:
            return sqlite3_bind_double(stmt, index, v.d);
        case DbValue::Type::Text:
            return sqlite3_bind_text(stmt, index, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

DbValue columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return DbValue::integer(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT:
            return DbValue::real(sqlite3_column_double(stmt, column));
        case SQLITE_NULL:
            return DbValue::null();
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return DbValue::text(std::string(t ? t : "", sqlite3_column_bytes(stmt, column)));
        }
    }
}

std::string_view RowView::text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))};
}

int stepRows(Connection& conn, sqlite3_stmt* stmt, const std::vector<DbValue>& binds, std::string& error,
             bool (*onRow)(void*, const RowView&), void* context) {
    int rc = SQLITE_OK;
    for (size_t i = 0; i < binds.size() && rc == SQLITE_OK; ++i)
        rc = bindValue(stmt, static_cast<int>(i + 1), binds[i]);
    const RowView row(stmt);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        if (!onRow(context, row)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) error = sqlite3_errmsg(conn.handle());
    conn.release(stmt);
    return rc;
}

int query(Connection& conn, const std::string& sql, const std::vector<DbValue>& binds,
          std::vector<DbRow>& rows, std::string& error) {
    return forEachRow(
        conn, sql, binds,
        [&rows](const RowView& view) {
            sqlite3_stmt* stmt = view.statement();
            const int n = sqlite3_column_count(stmt);
            DbRow& row = rows.emplace_back();
            row.reserve(static_cast<size_t>(n));  // one allocation per row, not one per doubling
            for (int c = 0; c < n; ++c) row.push_back(columnValue(stmt, c));
            return true;
        },
        error);
}

}  // namespace archdb
