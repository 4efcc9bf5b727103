// Create-storage-policy requests end to end through the handler (parse, checks, the policy with its
// deduplicated primary copy, retention, data path, commit, store request, audit and alert) on a database
// that already holds 1,000 and then 10,000 policies, each with the access path of its deduplication store.
// The cost of a create should not grow with the number of policies: name lookups, clash checks and the
// incremental policy's fit go through indexes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/DbSchema.h"
#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"

namespace {

// Every policy of the seed has a primary copy with a retention rule and a data path, as created ones do.
constexpr const char* kWorld = R"(
INSERT INTO secUser (id, name) VALUES (1, 'admin');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (11, 1, 1);
INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES
    (2, 'manager', 'manager.lan', 'manager', 0), (101, 'ma-north', 'ma-north.lan', 'ma-north', 0);
INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES (2, 2, 2, 0, 'manager', 0, 0);
INSERT INTO APP_CustomCalendar (id, name, isDefault) VALUES (1, 'Standard calendar', 1);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, ExtendedAttributes) VALUES
    (1, 'DiskLib1', 'Disk library 1', 3, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) VALUES
    (1, 'Disk library 1 (ma-north)', 10001, 101, 1);
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (1, 1, '/srv/disklib1', 10001, 10001);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MountPathTypeId, MasterPoolId,
                         LibraryId) VALUES (1, '/srv/disklib1', 1, 1, 1, 1, 1);
INSERT INTO IdxCache (IdxCacheId, IdxCacheType) VALUES (1, 1);
INSERT INTO IdxAccessPath (IdxCacheId, ClientId) VALUES (1, 101);
)";

constexpr const char* kSeed = R"(
WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i <= %d)
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, flags) SELECT i, i, 'Seeded policy ' || i,
    'seed', 50, 36 FROM n;
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, isActive, type, calendarId, dedupeFlags)
    SELECT id, id, 1, 'Primary', 0, 1, 1, 1, 262144 FROM archGroup WHERE id > 1;
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs) SELECT id, 30, 2, 0, 5, 1, 0, -1, 0 FROM archGroupCopy;
INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) SELECT id, 1, 101, 7, 0
    FROM archGroupCopy;
INSERT INTO IdxAccessPath (IdxCacheId, ClientId, Path) SELECT 0, 101, '/ddb/seed' || id FROM archGroupCopy;
)";

// The example request's policy: deduplicated on the disk library through ma-north; the second form names
// a seeded policy as its incremental policy, whose fit with the new copy the create then checks.
constexpr const char* kRequest =
    "<CreateStoragePolicyReq storagePolicyName=\"%s\" primaryCopyName=\"Primary\">"
    "<header><user userId=\"1\"/></header>"
    "<primaryCopy><library libraryId=\"1\"/><zorozUdede clientId=\"101\"/><dedupeFlags storeEnabled=\"1\"/>"
    "<dedupeStore><zorozUdedes><zorozUdede clientId=\"101\"/><subStores><accessPath path=\"/ddb/bench\">"
    "<zorozUdede clientId=\"101\"/></accessPath></subStores></zorozUdedes></dedupeStore></primaryCopy>"
    "<zonera zoneraId=\"2\"/></CreateStoragePolicyReq>";
constexpr const char* kIncrementalRequest =
    "<CreateStoragePolicyReq storagePolicyName=\"%s\" primaryCopyName=\"Primary\">"
    "<header><user userId=\"1\"/></header><incrementalPolicy storagePolicyId=\"2\"/>"
    "<primaryCopy><library libraryId=\"1\"/><zorozUdede clientId=\"101\"/><dedupeFlags storeEnabled=\"1\"/>"
    "<dedupeStore><zorozUdedes><zorozUdede clientId=\"101\"/><subStores><accessPath path=\"/ddb/bench\">"
    "<zorozUdede clientId=\"101\"/></accessPath></subStores></zorozUdedes></dedupeStore></primaryCopy>"
    "<zonera zoneraId=\"2\"/></CreateStoragePolicyReq>";

void fail(const std::string& what) {
    std::fprintf(stderr, "bench_policy_lifecycle: %s\n", what.c_str());
    std::exit(1);
}

void exec(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn || conn->exec(sql, &error) != 0) fail(error);
}

// A fresh database holding the world and `policies` seeded policies; the service log beside it.
class BenchWorld {
  public:
    explicit BenchWorld(int policies) {
        // ARCHMGR_BENCH_DIR (e.g. /dev/shm) keeps disk writes out of the figures.
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) fail("cannot create a folder for the benchmark database");
        m_dir = tmpl;
        setenv("ARCHMGR_LOG_DIR", m_dir.c_str(), 1);
        std::string error;
        if (archmgrOpenDatabase((m_dir + "/bench.db").c_str(), &error) != 0) fail(error);
        exec(kWorld);
        char seed[2048];
        std::snprintf(seed, sizeof seed, kSeed, policies);
        exec("BEGIN;" + std::string(seed) + "COMMIT;");
    }
    ~BenchWorld() {
        archdb::closeThreadConnection();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

  private:
    std::string m_dir;
};

void createPolicies(benchmark::State& state, const char* request) {
    BenchWorld world(static_cast<int>(state.range(0)));
    long long created = 0;
    for (auto _ : state) {
        char text[2048];
        std::snprintf(text, sizeof text, request, ("Bench policy " + std::to_string(++created)).c_str());
        std::string xml = text;
        EvArchMgrXML handler(0, nullptr);
        // A warning (an incremental policy taken away again) would measure another path.
        if (!handler.onMsgCreateArchiveGroup(xml) || xml.find("errorCode=\"0\"") == std::string::npos) {
            state.SkipWithError(("the request failed: " + xml).c_str());
            break;
        }
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CreateStoragePolicy(benchmark::State& state) { createPolicies(state, kRequest); }
void BM_CreateWithIncrementalPolicy(benchmark::State& state) { createPolicies(state, kIncrementalRequest); }

// `writers` threads each creating its share of the policies on its own thread (and connection) while
// `readers` threads list the policies as a console does, until the writers are done. Reports the creates per
// second of the whole run: more writers should not create fewer.
void BM_ConcurrentCreates(benchmark::State& state) {
    constexpr int kCreates = 800;
    const int writers = static_cast<int>(state.range(0)), createsPerWriter = kCreates / writers;
    const int readers = static_cast<int>(state.range(1));
    BenchWorld world(1000);
    archdb::closeThreadConnection();
    int round = 0;
    long long created = 0, lists = 0;
    for (auto _ : state) {
        ++round;
        std::atomic<bool> writing{true};
        std::atomic<long long> landed{0}, listed{0};
        // Every thread opens its connection (and reads the schema) before the clock starts, as the
        // server's long-lived threads have done long before a request comes.
        std::latch ready(writers + readers + 1);
        auto openConnection = [&ready] {
            int code = 0;
            std::string error;
            if (!archdb::threadConnection(code, error))
                std::fprintf(stderr, "no connection: %s\n", error.c_str());
            ready.arrive_and_wait();
        };
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                openConnection();
                for (int i = 0; i < createsPerWriter; ++i) {
                    char text[2048];
                    const std::string name = "Concurrent " + std::to_string(round) + "-" + std::to_string(w) +
                                             "-" + std::to_string(i);
                    std::snprintf(text, sizeof text, kRequest, name.c_str());
                    std::string xml = text;
                    EvArchMgrXML handler(0, nullptr);
                    if (handler.onMsgCreateArchiveGroup(xml)) landed++;
                }
                archdb::closeThreadConnection();
            });
        for (int r = 0; r < readers; ++r)
            threads.emplace_back([&] {
                openConnection();
                while (writing) {
                    MessageInfo info;
                    info.userId = 1;
                    info.browserSessionId = 11;
                    EvArchMgr manager;
                    manager.setUserId(1);
                    manager.onMsgGetArchiveGroups(&info);
                    info.socket.takeReceived();
                    listed++;
                }
                archdb::closeThreadConnection();
            });
        ready.arrive_and_wait();
        const auto start = std::chrono::steady_clock::now();
        for (int w = 0; w < writers; ++w) threads[static_cast<size_t>(w)].join();
        const auto writersDone = std::chrono::steady_clock::now();
        writing = false;
        for (size_t t = writers; t < threads.size(); ++t) threads[t].join();
        state.SetIterationTime(std::chrono::duration<double>(writersDone - start).count());
        if (landed != writers * createsPerWriter) {
            state.SkipWithError("a create failed");
            break;
        }
        created += landed;
        lists += listed;
    }
    state.counters["creates_per_second"] =
        benchmark::Counter(static_cast<double>(created), benchmark::Counter::kIsRate);
    state.counters["lists"] = static_cast<double>(lists);
}

}  // namespace

// The same number of creates on both sizes, so that both grow alike.
BENCHMARK(BM_CreateStoragePolicy)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWithIncrementalPolicy)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcurrentCreates)
    ->ArgNames({"writers", "readers"})
    ->ArgsProduct({{1, 8}, {0, 8}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
