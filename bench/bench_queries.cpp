// The console's main queries through their handlers: the storage policy list of 1,000 and 10,000 policies
// (two copies each, as an administrator sees it, headed by the summary page) and the copy list of a policy
// with 100 copies; beside them a raw SQLite read of the same policy and copy columns.
//
// The policy list's cost should grow linearly with the policies (10,000 against 1,000 within a factor of
// 11) and stay within 3 times the raw read of the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/DbSchema.h"
#include "core/EvArchMgr.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"

namespace {

constexpr int kCopiesOfTheLargePolicy = 100;

void exec(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn || conn->exec(sql, &error) != 0) {
        std::fprintf(stderr, "benchmark setup failed: %s\n", error.c_str());
        std::exit(1);
    }
}

sqlite3* handle() {
    int code = 0;
    std::string error;
    return archdb::threadConnection(code, error)->handle();
}

// A database of `policies` storage policies with two copies each, every copy with its retention rule and a
// default data path on a disk library; policy 2 has kCopiesOfTheLargePolicy copies instead. Policy 1 is the
// database's own holder of subclients of no policy; the seeded policies follow it.
class QueryWorld {
  public:
    explicit QueryWorld(int policies) : m_policies(policies) {
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::exit(1);
        m_dir = tmpl;
        std::string error;
        if (archmgrOpenDatabase((m_dir + "/queries.db").c_str(), &error) != 0) {
            std::fprintf(stderr, "cannot open the benchmark database: %s\n", error.c_str());
            std::exit(1);
        }
        exec("BEGIN");
        exec(
            "INSERT INTO secUser (id, name) VALUES (1, 'admin'); INSERT INTO secAdministrator (userId) "
            "VALUES (1);"
            "INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (11, 1, 1);"
            "INSERT INTO APP_Client (id, name, net_hostname) VALUES (101, 'ma', 'ma.lan');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, LibraryTypeId) VALUES (1, 'disk', 3);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES (1, 'pool', 10001, 101, 1);");
        sqlite3_stmt* policy = prepare(
            "INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES "
            "(?1, ?1 * 1000 + 1, 'Policy ' || ?1, 'Storage policy number ' || ?1, 10, 1, 0)");
        sqlite3_stmt* copy = prepare(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, isActive, type, sourceCopyId, "
            "calendarId) "
            "VALUES (?1 * 1000 + ?2, ?1, ?2, 'Copy ' || ?2, 1, CASE ?2 WHEN 1 THEN 1 ELSE 2 END, "
            "CASE ?2 WHEN 1 THEN 0 ELSE ?1 * 1000 + 1 END, 1)");
        sqlite3_stmt* rule = prepare(
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, monthStart) VALUES (?1, 30, 2, "
            "1)");
        sqlite3_stmt* path = prepare(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES (?1, 1, "
            "101, 7, 0)");
        for (int p = 2; p <= policies + 1; ++p) {
            step(policy, {p});
            const int copies = p == 2 ? kCopiesOfTheLargePolicy : 2;
            for (int c = 1; c <= copies; ++c) {
                step(copy, {p, c});
                step(rule, {p * 1000 + c});
                step(path, {p * 1000 + c});
            }
        }
        for (sqlite3_stmt* s : {policy, copy, rule, path}) sqlite3_finalize(s);
        exec("COMMIT");
    }
    ~QueryWorld() {
        archdb::closeThreadConnection();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    int policies() const { return m_policies; }

  private:
    static sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(handle(), sql, -1, &s, nullptr) != SQLITE_OK) std::exit(1);
        return s;
    }
    static void step(sqlite3_stmt* s, std::initializer_list<int> values) {
        int i = 1;
        for (int v : values) sqlite3_bind_int(s, i++, v);
        if (sqlite3_step(s) != SQLITE_DONE) std::exit(1);
        sqlite3_reset(s);
    }

    int m_policies;
    std::string m_dir;
};

// One world at a time: the size asked for replaces the one before. It is released before the program
// ends, while the thread's database connection still exists.
std::unique_ptr<QueryWorld>& currentWorld() {
    static std::unique_ptr<QueryWorld> current;
    return current;
}

QueryWorld& world(int policies) {
    std::unique_ptr<QueryWorld>& current = currentWorld();
    if (!current || current->policies() != policies) {
        current.reset();
        current = std::make_unique<QueryWorld>(policies);
    }
    return *current;
}

std::unique_ptr<MessageInfo> request(std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = 1;
    info->browserSessionId = 11;
    for (const auto& [offset, value] : fields) info->setField32(offset, value);
    return info;
}

void PolicyList(benchmark::State& state) {
    world(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        auto info = request({{8, 0}, {16, 0}, {20, 0}});
        EvArchMgr mgr;
        mgr.setUserId(1);
        benchmark::DoNotOptimize(mgr.onMsgGetArchiveGroups(info.get()));
        bytes = info->socket.takeReceived().size();
    }
    state.counters["replyBytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The policy and copy columns the list shows, read with one prepared statement into plain values.
void RawPolicyAndCopyRead(benchmark::State& state) {
    world(static_cast<int>(state.range(0)));
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(
            handle(),
            "SELECT g.id, g.name, g.description, g.type, g.flags, g.maxStreams, g.defaultCopy, "
            "g.incrSP, g.logSP, c.id, c.copy, c.name, c.dedupeFlags, c.extendedFlags "
            "FROM archGroup g LEFT JOIN archGroupCopy c ON c.archGroupId = g.id ORDER BY g.id, "
            "c.copy",
            -1, &s, nullptr) != SQLITE_OK)
        std::exit(1);
    long long sum = 0;
    for (auto _ : state) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            std::string description(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
            std::string copyName(reinterpret_cast<const char*>(sqlite3_column_text(s, 11)));
            sum += sqlite3_column_int(s, 0) + sqlite3_column_int(s, 9) + static_cast<long long>(name.size()) +
                   static_cast<long long>(description.size() + copyName.size()) + sqlite3_column_int64(s, 13);
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CopyList(benchmark::State& state) {
    world(1000);
    for (auto _ : state) {
        auto info = request({{8, 0}, {12, 2}});
        EvArchMgr mgr;
        mgr.setUserId(1);
        benchmark::DoNotOptimize(mgr.onMsgGetArchiveGroupCopy(info.get()));
        info->socket.takeReceived();
    }
    state.SetItemsProcessed(state.iterations() * kCopiesOfTheLargePolicy);
}

}  // namespace

BENCHMARK(PolicyList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPolicyAndCopyRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    currentWorld().reset();
    benchmark::Shutdown();
    return 0;
}
