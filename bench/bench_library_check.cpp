// The host program's check of a library file before it is loaded (host/LibraryFile.h), on files that claim
// far more than they hold: a copy of the platform library whose symbol and hash tables lie in a hole at the
// end of a sparse file of 0.5 GiB (chains that go round), 4 GiB and 1 TiB (a chain of zeros that never ends,
// or that ends at the file's last word); beside it, the platform library as built. Each should be checked in
// well under a second, whatever size the file claims: the counters say how many bytes the check read and how
// many links of hash chains it followed. Measure in a Release build.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <elf.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "EntryPoints.h"
#include "LibraryFile.h"
#include "host/log/PelgrithLog.h"
#include "tests/host_program/SparseLibrary.h"

namespace {

using sparse_library::Chain;

void fail(const std::string& what) {
    std::fprintf(stderr, "bench_library_check: %s\n", what.c_str());
    std::exit(1);
}

// The file the platform library was loaded from.
std::string platformLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&PelgrithLog::configuredLevel), &info) == 0 || !info.dli_fname)
        fail("cannot find the platform library");
    return info.dli_fname;
}

// The archive manager library built beside this program, which defines every entry point.
std::string archiveManagerLibrary() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) fail("cannot find the program's own folder");
    return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "libarchmgr.so")
        .string();
}

// A broken copy of a library in a folder of its own, removed afterwards: `write(file)` makes it.
class BrokenCopy {
  public:
    template <class Write>
    explicit BrokenCopy(Write&& write) {
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(folder.data())) fail("cannot create a folder for the library");
        m_folder = folder;
        m_file = m_folder / "library.so";
        if (const std::string why = write(m_file); !why.empty()) fail(why);
    }
    ~BrokenCopy() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::filesystem::path& file() const { return m_file; }

  private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

void check(benchmark::State& state, const std::string& file) {
    LibraryCheckWork work;
    for (auto _ : state) {
        work = {};
        benchmark::DoNotOptimize(libraryRefusal(file, kEntryPoints, &work));
    }
    state.counters["reads"] = static_cast<double>(work.reads);
    state.counters["bytes_read"] = static_cast<double>(work.bytesRead);
    state.counters["chain_links"] = static_cast<double>(work.chainLinks);
}

void BM_AsBuilt(benchmark::State& state) { check(state, platformLibrary()); }

// A sparse copy of the platform library.
void BM_Sparse(benchmark::State& state, uint64_t size, Chain chain) {
    const BrokenCopy copy([&](const std::filesystem::path& file) {
        return sparse_library::write(platformLibrary(), file, size, chain);
    });
    check(state, copy.file().string());
}

// A copy of the archive manager library whose older hash table has one chain through `symbols` empty
// symbols, each a page or more from the last, ahead of the entry points: every name is looked up through it.
void BM_LongChain(benchmark::State& state, uint64_t symbols) {
    const std::string library = archiveManagerLibrary();
    const uint64_t size = std::filesystem::file_size(library) + 4096 + (symbols + 4096) * 28;
    const BrokenCopy copy([&](const std::filesystem::path& file) {
        return sparse_library::write(library, file, size, Chain::kLongChain);
    });
    check(state, copy.file().string());
    state.counters["file_bytes"] = static_cast<double>(size);
}

// A copy of the platform library with a table at address 0, which the loader reads from the file's header.
void BM_TableAtZero(benchmark::State& state, int64_t tag) {
    const BrokenCopy copy([&](const std::filesystem::path& file) {
        return sparse_library::writeTableAtZero(platformLibrary(), file, tag);
    });
    check(state, copy.file().string());
}

}  // namespace

BENCHMARK(BM_AsBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sparse, looping_512MiB, uint64_t{512} << 20, Chain::kLooping)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sparse, zeros_4GiB, uint64_t{4} << 30, Chain::kZeros)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sparse, zeros_to_the_end_4GiB, uint64_t{4} << 30, Chain::kZerosToTheEnd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sparse, zeros_1TiB, uint64_t{1} << 40, Chain::kZeros)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sparse, zeros_to_the_end_1TiB, uint64_t{1} << 40, Chain::kZerosToTheEnd)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_LongChain, sysv_chain_262144, uint64_t{262144})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongChain, sysv_chain_1048576, uint64_t{1048576})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableAtZero, versions_at_0, int64_t{DT_VERSYM})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableAtZero, gnu_hash_at_0, int64_t{DT_GNU_HASH})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
