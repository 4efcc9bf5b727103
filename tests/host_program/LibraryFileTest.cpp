// The library file is read as the loader reads it: a name counts as defined where the loader's lookup would
// find it (through the file's hash table, a definition that binds outside the file, of the version a lookup
// by name takes), whatever else the symbol table holds. Each case is checked against the loader itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "LibraryBytes.h"
#include "LibraryFile.h"
#include "ScopedEnv.h"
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

// The symbol `name` of the dynamic symbol table, changed.
LibraryBreakage changeSymbol(const std::string& name, const std::function<void(elf::Symbol&)>& change) {
    return [name, change](LibraryBytes& library) {
        library.edit<elf::Symbol>(
            library.section(".dynsym").sh_offset + library.symbolIndex(name) * sizeof(elf::Symbol), change);
    };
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
