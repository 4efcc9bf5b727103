// The small world the copy benchmarks run on: policy 2 with 1 copy and policy 3 with 20, each copy with its
// retention and data path; and the creation of one copy, removed again untimed so that every iteration
// meets the same policy.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "db/DbConnection.h"
#include "managers/ArchiveManagerKH.h"

namespace copybench {

inline constexpr const char* kWorld = R"(
INSERT INTO secUser (id, name) VALUES (1, 'admin');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES
    (2, 'manager', 'manager.lan', 'manager', 0), (101, 'ma-north', 'ma-north.lan', 'ma-north', 0),
    (102, 'ma-south', 'ma-south.lan', 'ma-south', 0);
INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
    (2, 2, 2, 0, 'manager.lan', 0, 0);
INSERT INTO APP_CustomCalendar (id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, calType) VALUES
    (1, 'Standard calendar', 2024, 1, 1, 10, 1, 0);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, ExtendedAttributes) VALUES
    (1, 'DiskLib1', 'Disk library 1', 3, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) VALUES
    (1, 'Disk library 1 (ma-north)', 10001, 101, 1), (2, 'Disk library 1 (ma-south)', 10001, 102, 1);
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (1, 1, '/srv/disk1', 1, 1), (2, 2, '/srv/disk1', 1, 1);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'Disk spares', 1);
)";

class BenchWorld {
  public:
    BenchWorld() {
        // ARCHMGR_BENCH_DIR (e.g. /dev/shm) keeps disk writes out of the figures.
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) fail("cannot create a folder for the benchmark database");
        m_dir = tmpl;
        setenv("ARCHMGR_LOG_DIR", m_dir.c_str(), 1);
        std::string error;
        if (archmgrOpenDatabase((m_dir + "/bench.db").c_str(), &error) != 0) fail(error.c_str());
        exec(kWorld);
        // Policy 2 has one copy, policy 3 twenty, each with its retention and data path (policy 1 is the
        // database's own holder of subclients of no policy).
        for (int policy : {2, 3}) {
            const int copies = policy == 2 ? 1 : 20;
            exec("INSERT INTO archGroup (id, defaultCopy, name, maxStreams, flags) VALUES (" +
                 std::to_string(policy) + ", " + std::to_string(copyId(policy, 1)) + ", 'Policy " +
                 std::to_string(policy) + "', 50, 0)");
            for (int n = 1; n <= copies; ++n) {
                const std::string id = std::to_string(copyId(policy, n));
                exec(
                    "INSERT INTO archGroupCopy (id, archGroupId, copy, name, isActive, type, sourceCopyId, "
                    "calendarId) VALUES (" +
                    id + ", " + std::to_string(policy) + ", " + std::to_string(n) + ", 'Copy " +
                    std::to_string(n) + "', 1, 1, " + (n == 1 ? "0" : std::to_string(copyId(policy, 1))) +
                    ", 1)");
                exec("INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, monthStart) VALUES (" +
                     id + ", 30, 2, 1)");
                exec(
                    "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
                    "(" +
                    id + ", " + std::to_string(n % 2 + 1) + ", " + std::to_string(101 + n % 2) + ", 7, 1)");
            }
        }
    }
    ~BenchWorld() {
        archdb::closeThreadConnection();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    static int copyId(int policy, int n) { return policy * 100 + n; }

    static void exec(const std::string& sql) {
        int code = 0;
        std::string error;
        archdb::Connection* conn = archdb::threadConnection(code, error);
        if (!conn || conn->exec(sql, &error) != 0) fail(error.c_str());
    }

  private:
    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "benchmark world: %s\n", why);
        std::exit(1);
    }
    std::string m_dir;
};

// The world lives from its first use until releaseWorld(), which the programs call before main returns:
// its end closes the thread's database connection, which must happen while the thread's own state stands.
inline std::unique_ptr<BenchWorld>& worldHolder() {
    static std::unique_ptr<BenchWorld> w;
    return w;
}

inline BenchWorld& world() {
    std::unique_ptr<BenchWorld>& w = worldHolder();
    if (!w) w = std::make_unique<BenchWorld>();
    return *w;
}

inline void releaseWorld() { worldHolder().reset(); }

// The main of the copy benchmark programs.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseWorld();
    return 0;
}

inline std::string createRequest(int policy) {
    return "<CreateStoragePolicyCopyReq copyName=\"Benchmark copy\"><header><user userId=\"1\"/></header>"
           "<copyInfo isActive=\"1\"><copy storagePolicyId=\"" +
           std::to_string(policy) +
           "\"/><library libraryId=\"1\"/><zorozUdede clientId=\"102\"/><drivePool drivePoolId=\"2\"/>"
           "<spareMediaGroup spareMediaGroupId=\"1\"/><sourceCopy copyId=\"" +
           std::to_string(BenchWorld::copyId(policy, 1)) +
           "\"/><retentionRules retentionDays=\"60\" retentionCycles=\"3\"/></copyInfo>"
           "</CreateStoragePolicyCopyReq>";
}

// Creates the copy end to end through the create-copy handler, once per iteration.
inline void createCopies(benchmark::State& state) {
    world();
    const int policy = state.range(0) == 1 ? 2 : 3;
    const std::string request = createRequest(policy);
    ArchiveManagerKH manager(nullptr);
    for (auto _ : state) {
        std::string xml = request;
        EvArchMgrXML handler(0, nullptr);
        if (!handler.onMsgCreateArchiveGroupCopy(xml)) {
            state.SkipWithError(("the copy was not created: " + xml).c_str());
            break;
        }
        state.PauseTiming();
        DeleteArchGroupCopyArgs_t args;
        DeleteArchGroupCopyRet_t ret;
        args.archGroupId = policy;
        args.copyId = static_cast<int>(handler.m_alert.getCopyId());
        if (manager.deleteCopy(&args, &ret) != 0) {
            state.SkipWithError("the copy could not be removed again");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["copiesInPolicy"] = static_cast<double>(state.range(0));
}
}  // namespace copybench
