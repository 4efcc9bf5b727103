// The console's lists through their handlers, each at two sizes ten times apart, and beside each a raw
// SQLite read of the same rows of the same tables into plain values:
//   - the storage policy list of 1,000 and 10,000 policies (two copies each, as an administrator sees it,
//     headed by the summary page);
//   - the copy list of a policy with 100 and 1,000 copies;
//   - the job lists of a policy and of a copy with 1,000 and 10,000 jobs;
//   - the media list of a copy with 1,000 and 10,000 media.
//
// Each list's cost should grow linearly with what it lists (ten times the rows within a factor of 11) and
// stay within 3 times the raw read of the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DbSchema.h"
#include "core/EvArchMgr.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"

namespace {

// The small lists' sizes at scale 1; scale 10 lists ten times as many.
constexpr int kCopiesOfTheLargePolicy = 100;
constexpr int kJobsOfTheCopy = 1000;
constexpr int kMediaOfTheCopy = 1000;
// Policy 2 has the many copies, jobs and media; its first copy holds the jobs and the media.
constexpr int kListedPolicy = 2;
constexpr int kListedCopy = kListedPolicy * 100000 + 1;
static_assert(kListedCopy == 200001, "the raw media read names the copy");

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

sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle(), sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot prepare: %s\n", sqlite3_errmsg(handle()));
        std::exit(1);
    }
    return s;
}

void step(sqlite3_stmt* s, std::initializer_list<long long> values) {
    int i = 1;
    for (long long v : values) sqlite3_bind_int64(s, i++, v);
    if (sqlite3_step(s) != SQLITE_DONE) {
        std::fprintf(stderr, "benchmark setup failed: %s\n", sqlite3_errmsg(handle()));
        std::exit(1);
    }
    sqlite3_reset(s);
}

// A database of `policies` storage policies with two copies each, every copy with its retention rule and a
// default data path on a disk library of a media agent with its operating system; policy 2 has
// kCopiesOfTheLargePolicy * scale copies instead, and its first copy kJobsOfTheCopy * scale jobs and
// kMediaOfTheCopy * scale media. Policy 1 is the database's own holder of subclients of no policy; the seeded
// policies follow it.
class QueryWorld {
  public:
    QueryWorld(int policies, int scale) : m_policies(policies), m_scale(scale) {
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
            "INSERT INTO simOperatingSystem (id, name, osId) VALUES (7, 'Linux', 19);"
            "INSERT INTO APP_Client (id, name, net_hostname, simOperatingSystemId) VALUES (101, 'ma', "
            "'ma.lan', 7);"
            "INSERT INTO APP_Zonera (id, aliasName) VALUES (2, 'manager');"
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
            "subclientName) VALUES (7, 101, 29, 1, 1, 2, 'mailbox');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, LibraryTypeId) VALUES (1, 'disk', 3);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES (1, 'pool', 10001, 101, 1);");
        seedPolicies();
        seedJobsAndMedia();
        exec("COMMIT");
    }
    ~QueryWorld() {
        archdb::closeThreadConnection();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool is(int policies, int scale) const { return m_policies == policies && m_scale == scale; }

  private:
    void seedPolicies() {
        sqlite3_stmt* policy = prepare(
            "INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES "
            "(?1, ?1 * 100000 + 1, 'Policy ' || ?1, 'Storage policy number ' || ?1, 10, 1, 0)");
        sqlite3_stmt* copy = prepare(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, isActive, type, sourceCopyId, "
            "calendarId) "
            "VALUES (?1 * 100000 + ?2, ?1, ?2, 'Copy ' || ?2, 1, CASE ?2 WHEN 1 THEN 1 ELSE 2 END, "
            "CASE ?2 WHEN 1 THEN 0 ELSE ?1 * 100000 + 1 END, 1)");
        sqlite3_stmt* rule = prepare(
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, monthStart) VALUES (?1, 30, 2, "
            "1)");
        sqlite3_stmt* path = prepare(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES (?1, 1, "
            "101, 7, 0)");
        for (int p = 2; p <= m_policies + 1; ++p) {
            step(policy, {p});
            const int copies = p == kListedPolicy ? kCopiesOfTheLargePolicy * m_scale : 2;
            for (int c = 1; c <= copies; ++c) {
                step(copy, {p, c});
                step(rule, {p * 100000LL + c});
                step(path, {p * 100000LL + c});
            }
        }
        for (sqlite3_stmt* s : {policy, copy, rule, path}) sqlite3_finalize(s);
    }

    void seedJobsAndMedia() {
        sqlite3_stmt* job = prepare(
            "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, "
            "totalUncompBytes, totalCompBytes, userName, backupLevel, jobFlags) VALUES (?1, 2, 7, 1, "
            "1735689600 + ?1 * 60, 1735689900 + ?1 * 60, 2000 * ?1, 1000 * ?1, 'admin', 1, 0)");
        sqlite3_stmt* data = prepare(
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, dataType) VALUES "
            "(?1, 7, ?2, ?3, 100, 1)");
        for (int j = 1; j <= kJobsOfTheCopy * m_scale; ++j) {
            step(job, {j});
            step(data, {j, kListedPolicy, kListedCopy});
        }
        sqlite3_stmt* medium = prepare(
            "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaGroupId, LibraryId, Attributes, "
            "LocationType, LocationId, Location) VALUES (?1, 'U' || ?1, 'TAPE' || ?1, 4, 1, 0, 2, 5, "
            "'Rack A')");
        sqlite3_stmt* written =
            prepare("INSERT INTO archCopyMedia (copyId, streamNum, mediaId) VALUES (?1, ?2 % 10 + 1, ?2)");
        for (int m = 1; m <= kMediaOfTheCopy * m_scale; ++m) {
            step(medium, {m});
            step(written, {kListedCopy, m});
        }
        for (sqlite3_stmt* s : {job, data, medium, written}) sqlite3_finalize(s);
    }

    int m_policies;
    int m_scale;
    std::string m_dir;
};

// One world at a time: the one asked for replaces the one before. It is released before the program
// ends, while the thread's database connection still exists.
std::unique_ptr<QueryWorld>& currentWorld() {
    static std::unique_ptr<QueryWorld> current;
    return current;
}

void world(int policies, int scale = 1) {
    std::unique_ptr<QueryWorld>& current = currentWorld();
    if (!current || !current->is(policies, scale)) {
        current.reset();
        current = std::make_unique<QueryWorld>(policies, scale);
    }
}

// The lists of policy 2 read a world of few policies.
constexpr int kPoliciesBesideTheListed = 10;

std::unique_ptr<MessageInfo> request(const std::string& records) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = 1;
    info->userName = "admin";
    info->browserSessionId = 11;
    std::string error;
    if (parseRecordList(records, *info, error) != 0) {
        std::fprintf(stderr, "bad benchmark request: %s\n", error.c_str());
        std::exit(1);
    }
    return info;
}

std::string intsRecord(unsigned tag, std::initializer_list<int32_t> values) {
    std::string line = "record " + std::to_string(tag) + " hex ";
    char byte[3];
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) {
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>((v >> (8 * i)) & 0xff));
            line += byte;
        }
    return line + "\n";
}

// Sends the request to the handler once per iteration; `items` rows listed per call.
template <class Handler>
void runList(benchmark::State& state, const std::string& records, Handler handler, long long items) {
    std::vector<unsigned char> reply;
    for (auto _ : state) {
        auto info = request(records);
        EvArchMgr mgr;
        mgr.setUserId(1);
        benchmark::DoNotOptimize(handler(mgr, info.get()));
        reply = info->socket.takeReceived();
    }
    // FNV-1a of the last reply: a change of a handler that alters a byte of its reply shows.
    uint32_t hash = 2166136261u;
    for (unsigned char c : reply) hash = (hash ^ c) * 16777619u;
    state.counters["replyBytes"] = static_cast<double>(reply.size());
    state.counters["replyHash"] = static_cast<double>(hash);
    state.SetItemsProcessed(state.iterations() * items);
}

// Reads every row of each statement into plain values (texts copied into strings, as a list's entries
// hold them) once per iteration.
void runRaw(benchmark::State& state, std::initializer_list<const char*> sqls, long long items) {
    std::vector<sqlite3_stmt*> statements;
    for (const char* sql : sqls) statements.push_back(prepare(sql));
    long long sum = 0;
    for (auto _ : state) {
        for (sqlite3_stmt* s : statements) {
            const int columns = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
                        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                         static_cast<size_t>(sqlite3_column_bytes(s, c)));
                        sum += static_cast<long long>(text.size());
                    } else {
                        sum += sqlite3_column_int64(s, c);
                    }
                }
            }
            sqlite3_reset(s);
        }
    }
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * items);
}

// ---- The storage policy list ----

void PolicyList(benchmark::State& state) {
    const int policies = static_cast<int>(state.range(0));
    world(policies);
    runList(
        state, "field 8 0\nfield 16 0\nfield 20 0\n",
        [](EvArchMgr& mgr, MessageInfo* info) { return mgr.onMsgGetArchiveGroups(info); }, policies);
}

// Every table the list reads: the policies with their copies, incremental and log policies, key providers
// and the default copy's default data path and drive pool; each policy's snapshot-to-tape and deferred
// catalog settings; each entry's copy flags.
void RawPolicyRead(benchmark::State& state) {
    const int policies = static_cast<int>(state.range(0));
    world(policies);
    runRaw(
        state,
        {"SELECT g.id, g.name, g.type, g.defaultSnapCopy, g.incrSP, g.maxStreams, g.SIBlockSizeKB, g.flags, "
         "g.AuxCopyAlertDays, g.AuxCopyAlertGB, g.TimeZoneType, g.description, g.defaultCopy, g.logSP, "
         "i.name, l.name, c.id, c.dedupeFlags, ep.keyProviderType, dp.DrivePoolId, p.DrivePoolType "
         "FROM archGroup g LEFT JOIN archGroupCopy c ON c.archGroupId = g.id "
         "LEFT JOIN archGroup i ON g.incrSP > 0 AND i.id = g.incrSP "
         "LEFT JOIN archGroup l ON g.logSP > 0 AND l.id = g.logSP "
         "LEFT JOIN ArchCopyToKeyProvider kp ON kp.copyId = c.id "
         "LEFT JOIN ArchEncKeyProvider ep ON ep.keyProviderId = kp.keyProviderId "
         "LEFT JOIN MMDataPath dp ON dp.DataPathId = (SELECT d.DataPathId FROM MMDataPath d WHERE "
         "d.CopyId = g.defaultCopy AND (d.Flag & 1) <> 0 ORDER BY d.DataPathId LIMIT 1) "
         "LEFT JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId ORDER BY g.id, c.copy, c.id",
         "SELECT g.id, m.enabled, d.enabled FROM archGroup g "
         "LEFT JOIN archMaterializeSnapshotProp m ON m.archGroupId = g.id "
         "LEFT JOIN ArchDeferredCatalogProp d ON d.archGroupId = g.id",
         "SELECT id, dedupeFlags, extendedFlags FROM archGroupCopy ORDER BY id"},
        policies);
}

// ---- The copy list of a policy ----

void CopyList(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runList(
        state, "field 8 0\nfield 12 2\n",
        [](EvArchMgr& mgr, MessageInfo* info) { return mgr.onMsgGetArchiveGroupCopy(info); },
        kCopiesOfTheLargePolicy * scale);
}

// The policy's copies with their retention rules and default data paths on their drive pools, libraries
// and media agents.
void RawCopyRead(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runRaw(state,
           {"SELECT c.*, r.retentionDays, r.fullCycles, d.DataPathId, d.DrivePoolId, p.DrivePoolName, "
            "l.LibraryName, h.name FROM archGroupCopy c LEFT JOIN archAgingRule r ON r.copyId = c.id "
            "LEFT JOIN MMDataPath d ON d.CopyId = c.id AND (d.Flag & 1) <> 0 "
            "LEFT JOIN MMDrivePool p ON p.DrivePoolId = d.DrivePoolId LEFT JOIN MMMasterPool mp ON "
            "mp.MasterPoolId = p.MasterPoolId LEFT JOIN MMLibrary l ON l.LibraryId = mp.LibraryId "
            "LEFT JOIN APP_Client h ON h.id = d.HostClientId WHERE c.archGroupId = 2 ORDER BY c.copy"},
           kCopiesOfTheLargePolicy * scale);
}

// ---- The job lists of a policy and of a copy ----

void PolicyJobList(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runList(
        state, intsRecord(9125, {0, kListedPolicy, 0, 0, 0, 0, 0, 0, 0, 0}),
        [](EvArchMgr& mgr, MessageInfo* info) { return mgr.onMsgGetArchiveGroupJobs(info); },
        kJobsOfTheCopy * scale);
}

void CopyJobList(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runList(
        state, "field 12 2\nfield 16 " + std::to_string(kListedCopy) + "\n",
        [](EvArchMgr& mgr, MessageInfo* info) { return mgr.onMsgGetArchiveGroupCopyJob(info); },
        kJobsOfTheCopy * scale);
}

// The jobs with their job data on the copy, applications, clients, agent types, instances, backup sets
// and zoneras.
void RawJobRead(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runRaw(
        state,
        {"SELECT j.*, d.status, a.subclientName, c.name, c.displayName, t.name, i.name, b.name, z.aliasName "
         "FROM JMJobDatastats d JOIN JMBkpStats j ON j.jobId = d.jobId "
         "LEFT JOIN APP_Application a ON a.id = j.appId LEFT JOIN APP_Client c ON c.id = a.clientId "
         "LEFT JOIN APP_bNYType t ON t.type = a.appTypeId LEFT JOIN APP_InstanceName i ON i.id = "
         "a.instance LEFT JOIN APP_BackupSetName b ON b.id = a.backupSet LEFT JOIN APP_Zonera z ON "
         "z.id = j.zoneraId WHERE d.archGrpId = 2 ORDER BY j.jobId"},
        kJobsOfTheCopy * scale);
}

// ---- The media list of a copy ----

void CopyMediaList(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runList(
        state, "field 12 2\nfield 16 " + std::to_string(kListedCopy) + "\n",
        [](EvArchMgr& mgr, MessageInfo* info) { return mgr.onMsgGetArchiveGroupCopyMedia(info); },
        kMediaOfTheCopy * scale);
}

// The media the copy wrote, with their libraries and sides.
void RawMediaRead(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    world(kPoliciesBesideTheListed, scale);
    runRaw(state,
           {"SELECT m.*, cm.streamNum, l.LibraryName, l.AliasName, s.StatusFlags FROM archCopyMedia cm "
            "JOIN archGroupCopy c ON c.id = cm.copyId JOIN MMMedia m ON m.MediaId = cm.mediaId "
            "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId LEFT JOIN MMMediaSide s ON s.MediaId = "
            "m.MediaId WHERE c.id = 200001 ORDER BY cm.streamNum, m.MediaId"},
           kMediaOfTheCopy * scale);
}

}  // namespace

BENCHMARK(PolicyList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPolicyRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCopyRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PolicyJobList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyJobList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawJobRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyMediaList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMediaRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    currentWorld().reset();
    benchmark::Shutdown();
    return 0;
}
