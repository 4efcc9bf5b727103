// The database layer against the raw SQLite C API on the same tables and the same connection: inserts
// in one transaction, point selects by key and a full scan, through a small table family and through
// the 43 columns of archGroupCopy. The raw side reads every column into an equivalent row struct.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Db/TWDBFamily.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/DbSchema.h"
#include "db/DbConnection.h"

// clang-format off
#define BenchItem_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(u, name, 65) \
    COL(b, size, 0) \
    COL(i, flags, 0)
// Times the database layer's table bindings against hand-written SQLite statements on one shared
// thread connection, for the small benchItem family declared here and for archGroupCopy. main
// strips its own --fixed_iterations flag, registers eight benchmarks per family, opens a
// BenchDatabase and runs them, with g_database marking the window in which the connection is open.
// Each benchmark fills its table through the layer, with ids from 1 upward, then inserts,
// point-selects or scans. fillRow gives both sides identical rows, and the RawTable
// specializations bind and read those rows column by column in the layer's own column order.
DB_TABLE_FAMILY(BenchItem, BenchItem_COLUMNS, "benchItem", "1.0.0.1", "bench/benchItem", __LINE__, "id",
                DB_KEYS("id"), "id", DB_NO_FKS)
// clang-format on

namespace {

// Also the upper bound of the point-select ids: refill inserts ids 1 to kRows after clearTable
// resets the sequence, so every drawn id exists.
constexpr int kRows = 2000;  // rows in the table for selects and scans; rows per insert batch
// The storage policies that the copy rows are in: ids 2 to 51 (1 is the holder of the subclients of no
// policy, which has no copies).
constexpr int kPolicies = 50;
constexpr int kFirstPolicy = 2;

// Owns the temporary folder and the thread's open connection; the destructor closes the connection
// before it removes the folder that holds the database file.
class BenchDatabase {
  public:
    BenchDatabase() {
        // ARCHMGR_BENCH_DIR (e.g. /dev/shm) keeps disk writes out of the figures.
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        // mkdtemp replaces the six X's in place, so the string must stay writable; an empty
        // ARCHMGR_BENCH_DIR counts as unset and falls back to /tmp.
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "cannot create a folder for the benchmark database\n");
            std::exit(1);
        }
        m_dir = tmpl;
        // The library's whole schema, as handlers meet it (the platform's own declarations index some of
        // its tables), and the benchmark's small table.
        std::string error;
        std::vector<archdb::TableDecl> tables = archmgrTableDecls();
        // benchItem is added to the library's declarations before the open, so the database
        // creates it alongside the library's own tables.
        tables.push_back(BenchItem_family::tableDecl());
        if (archdb::openDatabase(m_dir + "/bench.db", tables, archmgrNameIndexes(), &error) != 0) {
            std::fprintf(stderr, "cannot open the benchmark database: %s\n", error.c_str());
            std::exit(1);
        }
        // Builds one statement for all policies, e.g. "(2, 'policy 2'), (3, 'policy 3'), … (51,
        // 'policy 51')"; OR IGNORE skips an id that is already present instead of failing.
        std::string policies = "INSERT OR IGNORE INTO archGroup (id, name) VALUES ";
        for (int id = kFirstPolicy; id < kFirstPolicy + kPolicies; ++id)
            policies += (id > kFirstPolicy ? ", (" : "(") + std::to_string(id) + ", 'policy " +
                        std::to_string(id) + "')";
        if (sqlite3_exec(handle(), policies.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot write the benchmark's storage policies: %s\n",
                         sqlite3_errmsg(handle()));
            std::exit(1);
        }
    }
    ~BenchDatabase() {
        archdb::closeThreadConnection();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Fetches the thread connection on each call and dereferences it unchecked, so it may only run
    // while the BenchDatabase in main is alive.
    static sqlite3* handle() {
        int code = 0;
        std::string error;
        return archdb::threadConnection(code, error)->handle();
    }

  private:
    std::string m_dir;
};

// Built and dropped by main: a static one would close the thread's connection after the thread's own
// objects are gone.
BenchDatabase* g_database = nullptr;

// Aborts any benchmark that runs outside the window in which main has set g_database.
void database() {
    if (!g_database) std::abort();
}

void exec(const char* sql) {
    if (sqlite3_exec(BenchDatabase::handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Empties a table and starts its ids at 1 again, so that every run selects the same ids.
void clearTable(const char* table) {
    // Clearing sqlite_sequence restarts AUTOINCREMENT: without it, a second refill of 2000 rows
    // would get ids 2001 to 4000 and the point selects would miss.
    exec((std::string("DELETE FROM ") + table + "; DELETE FROM sqlite_sequence WHERE name = '" + table + "'")
             .c_str());
}

// A commit that the layer's check refuses would time a rollback: the benchmark stops instead, saying why.
void commit(DBtran& tran) {
    // Any non-zero result is reported with the layer's own text for that code, then the process
    // aborts.
    if (const int rc = tran.commitTran(); rc != 0) {
        std::fprintf(stderr, "the layer refused the benchmark's commit [%d]: %s\n", rc, tran.getErrorStr(rc));
        std::abort();
    }
}

// SQLITE_PREPARE_PERSISTENT marks a statement that will be reused many times; each caller
// finalizes its own statement once its loop ends.
sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(BenchDatabase::handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
        std::abort();
    return stmt;
}

// ---- rows of the two tables ----

void fillRow(BenchItem_t& r, int i) {
    // snprintf truncates to the fixed buffer and always terminates it.
    std::snprintf(r.name, sizeof r.name, "item %d", i);
    r.size = 1000LL * i;
    r.flags = i & 7;
}

// Copy i (its id, as every batch starts the ids at 1 again) is in policy i % kPolicies + 2, and from its
// second round on takes its data from copy i - kPolicies, the one before it in its own policy: the rows
// hold the rules that every commit tests, so that the layer's side times a commit that goes through.
void fillRow(ArchGroupCopy_t& r, int i) {
    // Example: row 53 goes to policy 53 % 50 + 2 = 5 with source copy 3, and 3 % 50 + 2 = 5 as
    // well, so each source lies in the copy's own policy; rows 1 to 50 have no source.
    r.archGroupId = i % kPolicies + kFirstPolicy;
    // The copy number cycles through 1 to 4.
    r.copy = i % 4 + 1;
    std::snprintf(r.name, sizeof r.name, "copy %d", i);
    r.flags = i;
    r.maxMultiplex = 1;
    r.isActive = 1;
    r.type = 1;
    r.startTime = 1700000000LL + i;
    r.sourceCopyId = i > kPolicies ? i - kPolicies : 0;
    // A value past 32 bits, which only the 64-bit binding and read keep.
    r.extendedFlags = 1LL << 33;
    // description is a heap string owned by the row; the row is reused for every i, so the
    // previous string is freed before a new one is allocated.
    delete[] r.description;
    r.description = new char[32];
    std::snprintf(r.description, 32, "description %d", i);
    std::snprintf(r.DDBLimitExtensionTimeStampEncrypted, sizeof r.DDBLimitExtensionTimeStampEncrypted,
                  "enc%d", i);
    r.endTime = 1800000000LL + i;
}

// Left undefined: only the two specializations below exist, so any other row type fails to
// compile.
template <class Row>
struct RawTable;

template <>
struct RawTable<BenchItem_t> {
    static constexpr const char* table = "benchItem";
    static constexpr const char* insert = "INSERT INTO benchItem (name, size, flags) VALUES (?, ?, ?)";
    static constexpr const char* select = "SELECT id, name, size, flags FROM benchItem WHERE id = ?";
    static constexpr const char* scan = "SELECT id, name, size, flags FROM benchItem ORDER BY id";
    static void bind(sqlite3_stmt* s, const BenchItem_t& r) {
        // SQLITE_STATIC makes SQLite use the row's buffer without copying it, so the row must stay
        // unchanged until the step that uses the binding.
        sqlite3_bind_text(s, 1, r.name, static_cast<int>(strnlen(r.name, sizeof r.name)), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, r.size);
        sqlite3_bind_int(s, 3, r.flags);
    }
    static void read(sqlite3_stmt* s, BenchItem_t& r) {
        r.id = sqlite3_column_int(s, 0);
        copyText(r.name, sizeof r.name, s, 1);
        r.size = sqlite3_column_int64(s, 2);
        r.flags = sqlite3_column_int(s, 3);
    }
    // Copies at most size - 1 bytes and always terminates; a NULL column gives an empty string.
    // Example: 100 bytes into a 65-byte buffer keeps the first 64.
    static void copyText(char* buf, size_t size, sqlite3_stmt* s, int col) {
        const unsigned char* t = sqlite3_column_text(s, col);
        size_t n = std::min(static_cast<size_t>(sqlite3_column_bytes(s, col)), size - 1);
        if (t) std::memcpy(buf, t, n);
        buf[t ? n : 0] = 0;
    }
};

template <>
struct RawTable<ArchGroupCopy_t> {
    static constexpr const char* table = "archGroupCopy";
    // With withId false the first column is left out, so the insert lets the database assign the
    // id.
    static std::string columns(bool withId) {
        std::string s;
        for (size_t i = withId ? 0 : 1; i < ArchGroupCopy_family::columnCount; ++i) {
            if (!s.empty()) s += ", ";
            s += ArchGroupCopy_family::columns[i].name;
        }
        return s;
    }
    // One mark per column after the first, matching columns(false): 43 columns give 42 marks.
    static inline const std::string insertText = [] {
        std::string marks;
        for (size_t i = 1; i < ArchGroupCopy_family::columnCount; ++i) marks += i > 1 ? ", ?" : "?";
        return "INSERT INTO archGroupCopy (" + columns(false) + ") VALUES (" + marks + ")";
    }();
    static inline const std::string selectText =
        "SELECT " + columns(true) + " FROM archGroupCopy WHERE id = ?";
    static inline const std::string scanText = "SELECT " + columns(true) + " FROM archGroupCopy ORDER BY id";
    // Declared after the strings they point into, so the strings are already built when these
    // pointers are taken.
    static inline const char* insert = insertText.c_str();
    static inline const char* select = selectText.c_str();
    static inline const char* scan = scanText.c_str();

    // k starts at 1, and the order must follow columns(false) exactly; a shift would put values in
    // the wrong columns without any error from SQLite.
    static void bind(sqlite3_stmt* s, const ArchGroupCopy_t& r) {
        int k = 1;
        sqlite3_bind_int(s, k++, r.archGroupId);
        sqlite3_bind_int(s, k++, r.copy);
        sqlite3_bind_text(s, k++, r.name, static_cast<int>(strnlen(r.name, sizeof r.name)), SQLITE_STATIC);
        for (int v : {r.flags, r.maxMultiplex, r.isActive, r.type}) sqlite3_bind_int(s, k++, v);
        sqlite3_bind_int64(s, k++, r.startTime);
        for (int v : {r.waitForIfOffline, r.waitForIfBusy}) sqlite3_bind_int(s, k++, v);
        sqlite3_bind_int64(s, k++, r.archCheckStartTime);
        for (int v :
             {r.origZNzoneraID, r.origZNarchCopyId, r.sourceCopyId, r.delayedDays, r.maxStreamNum,
              r.archCheckValidPeriod, r.calendarId, r.SIDBStoreId, r.encType, r.encKeyLen, r.isSnapCopy,
              r.isMirrorCopy, r.NWWriteSpeed, r.SIDBSnapIntervalHours, r.siloAppId, r.nDataInstance})
            sqlite3_bind_int(s, k++, v);
        // A missing description is stored as SQL NULL rather than as an empty text.
        if (r.description)
            sqlite3_bind_text(s, k++, r.description, -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(s, k++);
        for (int v : {r.dedupeFlags, r.blockCacheValidDays, r.nSiloStreams, r.silosInCache,
                      r.siloRestoreMAClientId, r.siloRestoreClientId, r.sealStoreTaskId})
            sqlite3_bind_int(s, k++, v);
        sqlite3_bind_int64(s, k++, r.extendedFlags);
        for (int v : {r.destMediaCopyId, r.maxCacheDBSizeMB, r.DDBLimitExtensionTimeStamp})
            sqlite3_bind_int(s, k++, v);
        sqlite3_bind_text(s, k++, r.DDBLimitExtensionTimeStampEncrypted,
                          static_cast<int>(strnlen(r.DDBLimitExtensionTimeStampEncrypted,
                                                   sizeof r.DDBLimitExtensionTimeStampEncrypted)),
                          SQLITE_STATIC);
        sqlite3_bind_int(s, k++, r.archCheckValidPeriodType);
        sqlite3_bind_int64(s, k++, r.endTime);
    }

    // k starts at 0 because the select includes id; each lambda reads column k and advances it,
    // keeping the order of columns(true).
    static void read(sqlite3_stmt* s, ArchGroupCopy_t& r) {
        int k = 0;
        auto i32 = [&](int& v) { v = sqlite3_column_int(s, k++); };
        auto i64 = [&](long long& v) { v = sqlite3_column_int64(s, k++); };
        auto fixed = [&](char* buf, size_t size) { RawTable<BenchItem_t>::copyText(buf, size, s, k++); };
        i32(r.id), i32(r.archGroupId), i32(r.copy);
        fixed(r.name, sizeof r.name);
        i32(r.flags), i32(r.maxMultiplex), i32(r.isActive), i32(r.type);
        i64(r.startTime);
        i32(r.waitForIfOffline), i32(r.waitForIfBusy);
        i64(r.archCheckStartTime);
        for (int* v :
             {&r.origZNzoneraID, &r.origZNarchCopyId, &r.sourceCopyId, &r.delayedDays, &r.maxStreamNum,
              &r.archCheckValidPeriod, &r.calendarId, &r.SIDBStoreId, &r.encType, &r.encKeyLen, &r.isSnapCopy,
              &r.isMirrorCopy, &r.NWWriteSpeed, &r.SIDBSnapIntervalHours, &r.siloAppId, &r.nDataInstance})
            i32(*v);
        // The old description is freed first; a NULL or empty column leaves nullptr, which mirrors
        // how bind writes a missing description.
        delete[] r.description;
        r.description = nullptr;
        if (const unsigned char* t = sqlite3_column_text(s, k)) {
            int n = sqlite3_column_bytes(s, k);
            if (n > 0) {
                r.description = new char[n + 1];
                std::memcpy(r.description, t, n);
                r.description[n] = 0;
            }
        }
        // The description column is read without the lambdas, so k has to be advanced here.
        ++k;
        for (int* v : {&r.dedupeFlags, &r.blockCacheValidDays, &r.nSiloStreams, &r.silosInCache,
                       &r.siloRestoreMAClientId, &r.siloRestoreClientId, &r.sealStoreTaskId})
            i32(*v);
        i64(r.extendedFlags);
        i32(r.destMediaCopyId), i32(r.maxCacheDBSizeMB), i32(r.DDBLimitExtensionTimeStamp);
        fixed(r.DDBLimitExtensionTimeStampEncrypted, sizeof r.DDBLimitExtensionTimeStampEncrypted);
        i32(r.archCheckValidPeriodType);
        i64(r.endTime);
    }
};

// Empties the table and inserts rows 1 to rows through the layer in a single transaction, so the
// ids match what the selects and scans expect.
template <class X>
void refill(int rows) {
    using Row = typename X::Row;
    clearTable(RawTable<Row>::table);
    DBtran tran;
    tran.startTran();
    X b(&tran);
    Row row;
    for (int i = 1; i <= rows; ++i) {
        fillRow(row, i);
        b.setValues(&row);
        if (b.rowInsert(true) != 0) std::abort();
    }
    commit(tran);
}

// ---- inserts ----

// A binding per row, as handlers build them; or one for the whole batch, the statement path alone.
template <class X, bool BindingPerRow>
void LayerInsert(benchmark::State& state) {
    database();
    using Row = typename X::Row;
    Row row;
    for (auto _ : state) {
        // Clearing the table is left out of the timing, which covers only the transaction, the
        // inserts and the commit.
        state.PauseTiming();
        clearTable(RawTable<Row>::table);
        state.ResumeTiming();
        DBtran tran;
        tran.startTran();
        std::optional<X> shared;
        // The optional lets one loop either build a single binding for the whole batch or a fresh
        // binding for each row.
        if (!BindingPerRow) shared.emplace(&tran);
        for (int i = 1; i <= kRows; ++i) {
            std::optional<X> own;
            if (BindingPerRow) own.emplace(&tran);
            X& b = BindingPerRow ? *own : *shared;
            fillRow(row, i);
            b.setValues(&row);
            if (b.rowInsert(true) != 0) std::abort();
        }
        commit(tran);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <class X>
void RawInsert(benchmark::State& state) {
    database();
    using Row = typename X::Row;
    Row row;
    sqlite3* db = BenchDatabase::handle();
    // Prepared once, outside the timed loop; each row then resets and clears its bindings before
    // the next bind, which drops the SQLITE_STATIC pointers into the row.
    sqlite3_stmt* stmt = prepare(RawTable<Row>::insert);
    for (auto _ : state) {
        state.PauseTiming();
        clearTable(RawTable<Row>::table);
        state.ResumeTiming();
        // IMMEDIATE takes the write lock when the transaction begins rather than at the first
        // insert.
        exec("BEGIN IMMEDIATE");
        for (int i = 1; i <= kRows; ++i) {
            fillRow(row, i);
            RawTable<Row>::bind(stmt, row);
            if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
            // Stores the id the database assigned into the row.
            row.id = static_cast<int>(sqlite3_last_insert_rowid(db));
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        exec("COMMIT");
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---- point selects ----

template <class X, bool BindingPerSelect>
void LayerPointSelect(benchmark::State& state) {
    database();
    refill<X>(kRows);
    // Both sides seed with 7, so they look up the same sequence of ids.
    std::mt19937 rng(7);
    long long sum = 0;
    std::optional<X> shared;
    if (!BindingPerSelect) shared.emplace(nullptr);
    for (auto _ : state) {
        // Maps the draw to an id from 1 to kRows, which always exists after refill.
        int id = static_cast<int>(rng() % kRows) + 1;
        std::optional<X> own;
        if (BindingPerSelect) own.emplace(nullptr);
        X& b = BindingPerSelect ? *own : *shared;
        b.setIsolationType(4);
        b.setWhere("id = %d", id);
        if (getOneRow(&b, false, -1, 0) != 0) std::abort();
        sum += b.getDataPtr()->id;
    }
    // Summing the ids and passing the sum to DoNotOptimize keeps the reads from being removed.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

template <class X>
void RawPointSelect(benchmark::State& state) {
    database();
    refill<X>(kRows);
    using Row = typename X::Row;
    sqlite3_stmt* stmt = prepare(RawTable<Row>::select);
    std::mt19937 rng(7);
    long long sum = 0;
    for (auto _ : state) {
        int id = static_cast<int>(rng() % kRows) + 1;
        Row row;
        sqlite3_bind_int(stmt, 1, id);
        // Anything but a row, such as a missing id, aborts instead of timing an empty lookup.
        if (sqlite3_step(stmt) != SQLITE_ROW) std::abort();
        RawTable<Row>::read(stmt, row);
        sqlite3_reset(stmt);
        sum += row.id;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// ---- full scans ----

template <class X>
void LayerScan(benchmark::State& state) {
    database();
    refill<X>(kRows);
    long long sum = 0;
    for (auto _ : state) {
        // A new binding for each pass; getNextRow walks it until it returns a non-zero code.
        X b(nullptr);
        b.setIsolationType(4);
        int flag = 0;
        int rc;
        while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) sum += b.getDataPtr()->id;
        // Only 100 is accepted as the end of a scan; any other code aborts the run.
        if (rc != 100) std::abort();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <class X>
void RawScan(benchmark::State& state) {
    database();
    refill<X>(kRows);
    using Row = typename X::Row;
    sqlite3_stmt* stmt = prepare(RawTable<Row>::scan);
    long long sum = 0;
    for (auto _ : state) {
        Row row;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            RawTable<Row>::read(stmt, row);
            sum += row.id;
        }
        // The reset rewinds the statement so the next pass scans from the first row again.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <class X>
void registerFamily(const char* family, benchmark::IterationCount fixedIterations) {
    // Eight benchmarks for each family, named like "RawInsert<BenchItem>"; the selects report in
    // nanoseconds and the rest in microseconds.
    struct Entry {
        const char* name;
        void (*run)(benchmark::State&);
        benchmark::TimeUnit unit;
    } entries[] = {
        {"RawInsert", RawInsert<X>, benchmark::kMicrosecond},
        {"LayerInsert", LayerInsert<X, true>, benchmark::kMicrosecond},
        {"LayerInsertReused", LayerInsert<X, false>, benchmark::kMicrosecond},
        {"RawPointSelect", RawPointSelect<X>, benchmark::kNanosecond},
        {"LayerPointSelect", LayerPointSelect<X, true>, benchmark::kNanosecond},
        {"LayerPointSelectReused", LayerPointSelect<X, false>, benchmark::kNanosecond},
        {"RawScan", RawScan<X>, benchmark::kMicrosecond},
        {"LayerScan", LayerScan<X>, benchmark::kMicrosecond},
    };
    for (const Entry& e : entries) {
        auto* b = benchmark::RegisterBenchmark((std::string(e.name) + "<" + family + ">").c_str(), e.run);
        b->Unit(e.unit);
        // A positive count fixes the number of iterations; zero lets the library choose.
        if (fixedIterations > 0) b->Iterations(fixedIterations);
    }
}

}  // namespace

// --fixed_iterations=N runs every benchmark exactly N times (for instruction counts under callgrind).
int main(int argc, char** argv) {
    benchmark::IterationCount fixedIterations = 0;
    int kept = 0;
    // The flag is removed from argv before benchmark::Initialize sees it, because an unknown flag
    // would make ReportUnrecognizedArguments fail. 19 is the length of "--fixed_iterations=", and
    // text that is not a number gives 0, meaning no fixed count.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--fixed_iterations=", 19) == 0)
            fixedIterations = std::atoll(argv[i] + 19);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Registered before Initialize, so the library's filter flags apply to these benchmarks too.
    registerFamily<BenchItem>("BenchItem", fixedIterations);
    registerFamily<ArchGroupCopy>("ArchGroupCopy", fixedIterations);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Lives on main's stack, so the thread's connection is closed at the end of main, while the
    // thread's own state still stands.
    BenchDatabase db;
    g_database = &db;
    benchmark::RunSpecifiedBenchmarks();
    g_database = nullptr;
    benchmark::Shutdown();
    return 0;
}
