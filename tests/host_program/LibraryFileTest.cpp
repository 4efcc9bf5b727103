// The library file is read as the loader reads it: a name counts as defined where the loader's lookup would
// give its address (through the file's hash table, the first symbol of the name that the lookup stops at, a
// definition of a value that binds outside the file, of the version a lookup by name takes), whatever else
// the symbol table holds. Each case is checked against the loader itself. And the check's work is bounded by
// what the file holds, whatever size it claims.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "EntryPoints.h"
#include "LibraryBytes.h"
#include "LibraryFile.h"
#include "ScopedEnv.h"
#include "SparseLibrary.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Whether the loader finds `name` defined in `library` itself (not in a library it needs). Loading it runs
// its initializer, which leaves the marker file.
bool loaderFinds(const fs::path& library, const std::string& name) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ADD_FAILURE() << dlerror();
        return false;
    }
    Dl_info info{};
    const void* found = dlsym(handle, name.c_str());
    const bool inLibrary = found && dladdr(found, &info) != 0 && info.dli_fname == library.string();
    dlclose(handle);
    return inLibrary;
}

// The version of the symbol `name` in the version table.
LibraryBreakage setVersion(const std::string& name, elf::Half version) {
    return [name, version](LibraryBytes& library) {
        library.edit<elf::Half>(
            library.section(".gnu.version").sh_offset + library.symbolIndex(name) * sizeof(elf::Half),
            [version](elf::Half& v) { v = version; });
    };
}

// The GNU hash table's bloom filter emptied: to it, every name looked up is absent.
void emptyBloomFilter(LibraryBytes& library) {
    const uint64_t table = library.section(".gnu.hash").sh_offset;
    Elf32_Word words = 0;
    library.edit<Elf32_Word>(table + 2 * sizeof(Elf32_Word), [&words](Elf32_Word& w) { words = w; });
    std::fill_n(library.bytes().begin() + static_cast<long>(table + 4 * sizeof(Elf32_Word)),
                words * sizeof(elf::Address), '\0');
}

// The older hash table's buckets and chains emptied: every chain ends at once.
void emptyBuckets(LibraryBytes& library) {
    const elf::SectionHeader table = library.section(".hash");
    std::fill_n(library.bytes().begin() + static_cast<long>(table.sh_offset + 2 * sizeof(Elf32_Word)),
                table.sh_size - 2 * sizeof(Elf32_Word), '\0');
}

void undefinedHidden(elf::Symbol& symbol) {
    symbol.st_shndx = SHN_UNDEF;
    symbol.st_other = STV_HIDDEN;
}

void undefinedOfNoValue(elf::Symbol& symbol) {
    symbol.st_shndx = SHN_UNDEF;
    symbol.st_value = 0;
}

}  // namespace

TEST(LibraryFile, ANameIsDefinedWhereTheLoaderFindsIt) {
    TempFolder dir;
    const LibraryBreakage asBuilt = [](LibraryBytes&) {};
    const std::string defined = "marker_defined";
    struct Case {
        std::string name;
        fs::path library;
        LibraryBreakage breakage;
        std::string symbol;
        bool found;
    };
    const Case cases[] = {
        {"defined", kMarkerLibrary, asBuilt, defined, true},
        {"defined, older hash table", kMarkerLibrarySysv, asBuilt, defined, true},
        {"imported only", kMarkerLibrary, asBuilt, "getenv", false},
        {"imported only, older hash table", kMarkerLibrarySysv, asBuilt, "getenv", false},
        {"not there", kMarkerLibrary, asBuilt, "archmgr_open_database", false},
        {"not there, older hash table", kMarkerLibrarySysv, asBuilt, "archmgr_open_database", false},
        // In the symbol table, but not where the lookup goes: the bloom filter, or a hash chain, leads past
        // it.
        {"bloom filter empty", kMarkerLibrary, emptyBloomFilter, defined, false},
        {"hash chains empty", kMarkerLibrarySysv, emptyBuckets, defined, false},
        // Found, but binding within the file.
        {"hidden", kMarkerLibrary, changeSymbol(defined, [](elf::Symbol& s) { s.st_other = STV_HIDDEN; }),
         defined, false},
        {"local", kMarkerLibrary,
         changeSymbol(defined, [](elf::Symbol& s) { s.st_info = ELF32_ST_INFO(STB_LOCAL, STT_FUNC); }),
         defined, false},
        {"weak", kMarkerLibrary,
         changeSymbol(defined, [](elf::Symbol& s) { s.st_info = ELF32_ST_INFO(STB_WEAK, STT_FUNC); }),
         defined, true},
        {"a section's symbol", kMarkerLibrary,
         changeSymbol(defined, [](elf::Symbol& s) { s.st_info = ELF32_ST_INFO(STB_GLOBAL, STT_SECTION); }),
         defined, false},
        // A version other than the base one is taken only when it is not hidden.
        {"another version", kMarkerLibrary, setVersion(defined, 2), defined, true},
        {"another version, hidden", kMarkerLibrary, setVersion(defined, 0x8002), defined, false},
        // Found, but of no address: an absolute symbol of value 0.
        {"absolute, of value 0", kMarkerLibrary,
         changeSymbol(defined, [](elf::Symbol& s) { s.st_shndx = SHN_ABS, s.st_value = 0; }), defined, false},
        {"protected", kMarkerLibrary,
         changeSymbol(defined, [](elf::Symbol& s) { s.st_other = STV_PROTECTED; }), defined, true},
        // The first symbol of the name that the lookup stops at decides, undefined or not: one of a value
        // that binds within the file ends the lookup there; one of no value is passed by.
        {"an undefined hidden symbol ahead", kMarkerLibrary, symbolAhead(defined, undefinedHidden), defined,
         false},
        {"an undefined hidden symbol ahead, older hash table", kMarkerLibrarySysv,
         symbolAhead(defined, undefinedHidden), defined, false},
        {"an undefined symbol of no value ahead", kMarkerLibrary, symbolAhead(defined, undefinedOfNoValue),
         defined, true},
        {"an undefined symbol of no value ahead, older hash table", kMarkerLibrarySysv,
         symbolAhead(defined, undefinedOfNoValue), defined, true},
    };
    for (const Case& c : cases) {
        LibraryBytes bytes(c.library);
        c.breakage(bytes);
        const fs::path copy = dir.path() / (c.name + ".so");
        bytes.writeTo(copy);
        const std::array<const char*, 1> names = {c.symbol.c_str()};
        EXPECT_EQ(libraryRefusal(copy.string(), names),
                  c.found ? "" : "the library has no entry point " + c.symbol)
            << c.name;

        const fs::path marker = dir.path() / (c.name + ".ran");
        const ScopedEnv markerFile("MARKER_FILE", marker.string());
        EXPECT_EQ(loaderFinds(copy, c.symbol), c.found) << c.name;
        // The initializer ran: what shows, in the host program's tests, that nothing of a refused copy did.
        EXPECT_TRUE(fs::exists(marker)) << c.name;
    }
}

// Files of 0.5 and 4 GiB that hold a few kilobytes, their tables in a hole: chains that go round, or run on
// in zeros to the file's end, once took the check a minute, read word by word. Each is now answered having
// read what the file holds, not what it claims, and followed a handful of links.
TEST(LibraryFile, ASparseFileIsCheckedByWhatItHolds) {
    TempFolder dir;
    using sparse_library::Chain;
    const std::string unreadable = "its dynamic symbols cannot be read";
    struct Case {
        std::string name;
        fs::path library;
        uint64_t size;
        Chain chain;
        std::string said;  // after "cannot load FILE: ", or the whole line when it names no file
    };
    const Case cases[] = {
        {"chains going round", kMarkerLibrarySysv, uint64_t{512} << 20, Chain::kLooping, unreadable},
        {"a chain of zeros", kMarkerLibrary, uint64_t{4} << 30, Chain::kZeros, unreadable},
        {"a chain of zeros to the last word", kMarkerLibrary, uint64_t{4} << 30, Chain::kZerosToTheEnd,
         "the library has no entry point marker_defined"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.path() / (c.name + ".so");
        ASSERT_EQ(sparse_library::write(c.library, file, c.size, c.chain), "") << c.name;
        ASSERT_GT(fs::file_size(file), c.size - (uint64_t{1} << 20)) << c.name;
        const std::array<const char*, 1> names = {"marker_defined"};
        LibraryCheckWork work;
        const std::string refusal = libraryRefusal(file.string(), names, &work);
        EXPECT_EQ(refusal, c.said.rfind("the library", 0) == 0
                               ? c.said
                               : "cannot load " + file.string() + ": " + c.said)
            << c.name;
        EXPECT_LE(work.bytesRead, uint64_t{1} << 20) << c.name;
        EXPECT_LE(work.chainLinks, 8u) << c.name;
    }
}

// One chain of the older hash table passes 65,536 empty symbols, each a page or more from the last, before
// it reaches the entry points, and every one of the eleven names is looked up through it: each lookup once
// walked the whole chain, reading a page for each link (a quarter of a million symbols took 31 s). The
// chain is now followed once for all the names, each symbol read once, and what is read is what is asked
// for: the links are no more than the symbols the file has, the bytes read no more than the file's size.
TEST(LibraryFile, TheLookupsFollowEachSymbolOnce) {
    TempFolder dir;
    const fs::path file = dir.path() / "long chain.so";
    const uint64_t symbols = 65536;
    const uint64_t size = fs::file_size(kMarkerLibraryEntries) + 4096 + symbols * 28;
    ASSERT_EQ(sparse_library::write(kMarkerLibraryEntries, file, size, sparse_library::Chain::kLongChain),
              "");
    // The symbol table and its chain: 24 and 4 bytes a symbol.
    const uint64_t held = fs::file_size(file) / 28;
    LibraryCheckWork work;
    EXPECT_EQ(libraryRefusal(file.string(), kEntryPoints, &work), "");
    EXPECT_GE(work.chainLinks, symbols);
    EXPECT_LE(work.chainLinks, held);
    EXPECT_LE(work.reads, 2 * held + 1000);
    EXPECT_LE(work.bytesRead, fs::file_size(file));
}
