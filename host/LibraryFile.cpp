#include "LibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PrintableName.h"

extern "C" const ElfW(Ehdr) __ehdr_start;  // set by the linker

namespace {

using FileHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using DynamicEntry = ElfW(Dyn);
using Symbol = ElfW(Sym);

constexpr const char* kNotThisMachine = "not a shared library of this machine";
constexpr const char* kUnreadable = "its dynamic symbols cannot be read";

// The file open for reading, read in pieces within the size it had when opened. A piece past that size, or
// one the file no longer holds when it is read (it shrank meanwhile), is a failed read: the file is never
// mapped, so it cannot end the program with a signal.
class LibraryReader {
  public:
    explicit LibraryReader(const std::string& path) {
        // Opened without blocking: a FIFO would wait for a writer.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
            m_error = std::strerror(errno);
        else if (!S_ISREG(info.st_mode))
            m_error = "not a regular file";
        else
            m_size = static_cast<uint64_t>(info.st_size);
    }
    ~LibraryReader() {
        if (m_fd >= 0) ::close(m_fd);
    }
    LibraryReader(const LibraryReader&) = delete;
    LibraryReader& operator=(const LibraryReader&) = delete;

    // Why the file cannot be read at all; "" when it can.
    const std::string& error() const { return m_error; }
    uint64_t size() const { return m_size; }

    bool read(uint64_t offset, void* into, size_t size) const {
        if (!m_error.empty() || offset > m_size || size > m_size - offset) return false;
        auto* to = static_cast<unsigned char*>(into);
        while (size > 0) {
            const ssize_t n = ::pread(m_fd, to, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            to += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int m_fd = -1;
    uint64_t m_size = 0;
    std::string m_error;
};

// The file as the loader lays it out in memory: each loadable segment a window of the file at its own
// address. Only what the file holds of a segment is read; the zeros the loader adds past it are no table.
class LoadedImage {
  public:
    explicit LoadedImage(const LibraryReader& file) : m_file(file) {}

    // False when the segment reaches past the file's end, or does not follow the segments before it.
    bool addSegment(const ProgramHeader& segment) {
        if (segment.p_memsz == 0) return true;
        uint64_t fileEnd = 0, end = 0;
        if (segment.p_filesz > segment.p_memsz ||
            __builtin_add_overflow(segment.p_offset, segment.p_filesz, &fileEnd) || fileEnd > m_file.size() ||
            __builtin_add_overflow(segment.p_vaddr, segment.p_memsz, &end))
            return false;
        if (!m_segments.empty() && segment.p_vaddr < m_segments.back().p_vaddr + m_segments.back().p_memsz)
            return false;
        m_segments.push_back(segment);
        return true;
    }

    // Whether the file holds the `size` bytes at `address`, all in one segment.
    bool holds(uint64_t address, uint64_t size) const { return segmentHolding(address, size) != nullptr; }

    bool read(uint64_t address, void* into, size_t size) const {
        const ProgramHeader* segment = segmentHolding(address, size);
        if (!segment) return false;
        if (size == 0) return true;
        const uint64_t offset = segment->p_offset + (address - segment->p_vaddr);
        // Lookups read small neighbouring pieces (a hash chain, a symbol, its name): a block at a time.
        if (offset < m_blockOffset || offset - m_blockOffset > m_block.size() ||
            size > m_block.size() - (offset - m_blockOffset)) {
            const uint64_t left = segment->p_offset + segment->p_filesz - offset;
            m_block.resize(std::max<uint64_t>(size, std::min<uint64_t>(kBlockBytes, left)));
            if (!m_file.read(offset, m_block.data(), m_block.size())) {
                m_block.clear();
                return false;
            }
            m_blockOffset = offset;
        }
        std::memcpy(into, m_block.data() + (offset - m_blockOffset), size);
        return true;
    }

    // Element `index` of an array of T at `address`.
    template <class T>
    bool element(uint64_t address, uint64_t index, T& into) const {
        uint64_t at = 0;
        return !__builtin_mul_overflow(index, sizeof(T), &at) && !__builtin_add_overflow(address, at, &at) &&
               read(at, &into, sizeof into);
    }

  private:
    static constexpr uint64_t kBlockBytes = 4096;

    const ProgramHeader* segmentHolding(uint64_t address, uint64_t size) const {
        for (const ProgramHeader& segment : m_segments)
            if (address >= segment.p_vaddr && address - segment.p_vaddr <= segment.p_filesz &&
                size <= segment.p_filesz - (address - segment.p_vaddr))
                return &segment;
        return nullptr;
    }

    const LibraryReader& m_file;
    std::vector<ProgramHeader> m_segments;
    mutable std::vector<unsigned char> m_block;
    mutable uint64_t m_blockOffset = 0;
};

// The loadable segments into `image`, and the address of the dynamic section (the last one's, as the loader
// takes it); false when the program headers do not read or name no dynamic section.
bool readProgramHeaders(const LibraryReader& file, const FileHeader& header, LoadedImage& image,
                        uint64_t& dynamic) {
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0) return false;
    std::vector<ProgramHeader> programHeaders(header.e_phnum);
    if (!file.read(header.e_phoff, programHeaders.data(), programHeaders.size() * sizeof(ProgramHeader)))
        return false;
    bool found = false;
    for (const ProgramHeader& entry : programHeaders) {
        if (entry.p_type == PT_LOAD && !image.addSegment(entry)) return false;
        if (entry.p_type == PT_DYNAMIC) {
            dynamic = entry.p_vaddr;
            found = true;
        }
    }
    return found;
}

// Where the dynamic section says the symbol tables are, by their addresses (0: not given). A tag given twice
// counts as the loader counts it: the last one.
struct SymbolTables {
    uint64_t symbols = 0;
    uint64_t strings = 0;
    uint64_t stringBytes = 0;
    uint64_t gnuHash = 0;
    uint64_t hash = 0;
    uint64_t versions = 0;
};

constexpr std::pair<int64_t, uint64_t SymbolTables::*> kTableTags[] = {
    {DT_SYMTAB, &SymbolTables::symbols},    {DT_STRTAB, &SymbolTables::strings},
    {DT_STRSZ, &SymbolTables::stringBytes}, {DT_GNU_HASH, &SymbolTables::gnuHash},
    {DT_HASH, &SymbolTables::hash},         {DT_VERSYM, &SymbolTables::versions}};

// The dynamic section's entries up to its end (DT_NULL), read where the loader reads them: at the section's
// address in the loaded image. False when they do not read, or do not lead to a symbol table, its names and
// a hash table to look them up by.
bool readDynamicSection(const LoadedImage& image, uint64_t address, SymbolTables& tables) {
    for (uint64_t i = 0;; ++i) {
        DynamicEntry entry{};
        if (!image.element(address, i, entry)) return false;
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_SYMENT && entry.d_un.d_val != sizeof(Symbol)) return false;
        for (const auto& [tag, table] : kTableTags)
            if (entry.d_tag == tag) tables.*table = entry.d_un.d_val;
    }
    // Every name must end within the table: it then does when the table's last byte ends one.
    char last = 1;
    return tables.symbols != 0 && tables.strings != 0 && (tables.gnuHash != 0 || tables.hash != 0) &&
           tables.stringBytes != 0 && image.holds(tables.strings, tables.stringBytes) &&
           image.read(tables.strings + tables.stringBytes - 1, &last, 1) && last == '\0';
}

enum class Lookup { kFound, kAbsent, kUnreadable };

// What the loader's symbol lookup makes of one symbol of a hash chain: kMatch ends the lookup there;
// kVersioned (a definition of a version other than the base) is taken when it is the chain's only one;
// kOther is passed by.
enum class Candidate { kMatch, kVersioned, kOther, kUnreadable };

// A definition the loader finds by name names code or data: one of these kinds. (The symbol's fields read
// alike in both classes of file.)
constexpr unsigned kNamedKinds = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC | 1u << STT_COMMON |
                                 1u << STT_TLS | 1u << STT_GNU_IFUNC;

// Hidden, internal and local symbols bind within their file: a lookup that reaches one finds nothing there.
bool bindsOutside(const Symbol& symbol) {
    const unsigned visibility = ELF32_ST_VISIBILITY(symbol.st_other);
    const unsigned binding = ELF32_ST_BIND(symbol.st_info);
    return visibility != STV_HIDDEN && visibility != STV_INTERNAL &&
           (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE);
}

uint32_t gnuHash(std::string_view name) {
    uint32_t hash = 5381;
    for (const char c : name) hash = hash * 33 + static_cast<unsigned char>(c);
    return hash;
}

uint32_t sysvHash(std::string_view name) {
    uint32_t hash = 0;
    for (const char c : name) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        const uint32_t high = hash & 0xf0000000u;
        hash ^= high >> 24;
        hash &= ~high;
    }
    return hash;
}

// The hash table the loader looks names up by (the GNU one when there is one), its parts by address.
struct HashTable {
    bool gnu = false;
    uint32_t bucketCount = 0;
    uint32_t firstHashed = 0;  // GNU: the symbols before it are not in the table
    uint32_t bloomWords = 0;   // GNU: the bloom filter, of this many words
    uint32_t bloomShift = 0;
    uint64_t bloom = 0;
    uint64_t buckets = 0;
    uint64_t chain = 0;
    uint64_t symbolCount = 0;
};

// The GNU hash table at `address`, and the number of symbols it counts: up to the end of the chain of the
// highest bucket.
bool readGnuHashTable(const LoadedImage& image, uint64_t address, HashTable& table) {
    Elf32_Word header[4] = {};
    if (!image.read(address, header, sizeof header)) return false;
    table.gnu = true;
    table.bucketCount = header[0];
    table.firstHashed = header[1];
    table.bloomWords = header[2];
    table.bloomShift = header[3];
    // The loader takes the bloom filter's size for a power of two.
    if (table.bloomWords == 0 || (table.bloomWords & (table.bloomWords - 1)) != 0 || table.bloomShift >= 64)
        return false;
    table.bloom = address + sizeof header;
    table.buckets = table.bloom + uint64_t{table.bloomWords} * sizeof(ElfW(Addr));
    table.chain = table.buckets + uint64_t{table.bucketCount} * sizeof(Elf32_Word);
    if (table.chain < table.bloom || !image.holds(table.bloom, table.chain - table.bloom)) return false;
    Elf32_Word highest = 0;
    for (uint32_t i = 0; i < table.bucketCount; ++i) {
        Elf32_Word first = 0;
        if (!image.element(table.buckets, i, first) || (first != 0 && first < table.firstHashed))
            return false;
        highest = std::max(highest, first);
    }
    table.symbolCount = table.firstHashed;
    if (highest == 0) return true;
    // The chain ends at a hash with its low bit set; one that never does ends where the file does.
    for (uint64_t index = highest;; ++index) {
        Elf32_Word hash = 0;
        if (!image.element(table.chain, index - table.firstHashed, hash)) return false;
        if (hash & 1) {
            table.symbolCount = index + 1;
            return true;
        }
    }
}

// The older hash table at `address`: it counts the symbols itself.
bool readSysvHashTable(const LoadedImage& image, uint64_t address, HashTable& table) {
    Elf32_Word header[2] = {};
    if (!image.read(address, header, sizeof header)) return false;
    table.bucketCount = header[0];
    table.symbolCount = header[1];
    table.buckets = address + sizeof header;
    table.chain = table.buckets + uint64_t{table.bucketCount} * sizeof(Elf32_Word);
    return table.chain >= table.buckets &&
           image.holds(table.buckets, (uint64_t{table.bucketCount} + table.symbolCount) * sizeof(Elf32_Word));
}

// The dynamic symbols, looked up by name as the loader looks up a name that the program asks it for.
class DynamicSymbols {
  public:
    DynamicSymbols(const LoadedImage& image, const SymbolTables& tables) : m_image(image), m_tables(tables) {}

    // Reads the hash table whole, and checks that the file holds every symbol it counts, with its version.
    bool readable() {
        const bool read = m_tables.gnuHash != 0 ? readGnuHashTable(m_image, m_tables.gnuHash, m_hash)
                                                : readSysvHashTable(m_image, m_tables.hash, m_hash);
        return read && m_image.holds(m_tables.symbols, m_hash.symbolCount * sizeof(Symbol)) &&
               (m_tables.versions == 0 ||
                m_image.holds(m_tables.versions, m_hash.symbolCount * sizeof(ElfW(Half))));
    }

    Lookup find(std::string_view name) const {
        if (m_hash.bucketCount == 0) return Lookup::kAbsent;  // the loader looks nothing up in an empty table
        return m_hash.gnu ? findByGnuHash(name) : findBySysvHash(name);
    }

  private:
    // The symbols of one hash chain, tested in order as the loader tests them.
    class Search {
      public:
        Search(const DynamicSymbols& symbols, std::string_view name) : m_symbols(symbols), m_name(name) {}
        // False when the search ends at symbol `index`: result() then says how.
        bool visit(uint64_t index) {
            Symbol symbol{};
            switch (m_symbols.candidate(index, m_name, symbol)) {
                case Candidate::kUnreadable:
                    m_result = Lookup::kUnreadable;
                    return false;
                case Candidate::kMatch:
                    m_result = bindsOutside(symbol) ? Lookup::kFound : Lookup::kAbsent;
                    return false;
                case Candidate::kVersioned:
                    if (m_versioned++ == 0) m_only = symbol;
                    return true;
                case Candidate::kOther:
                    return true;
            }
            return true;
        }
        // Once the search has ended, or the chain has.
        Lookup result() const {
            if (m_result) return *m_result;
            return m_versioned == 1 && bindsOutside(m_only) ? Lookup::kFound : Lookup::kAbsent;
        }

      private:
        const DynamicSymbols& m_symbols;
        std::string_view m_name;
        std::optional<Lookup> m_result;
        unsigned m_versioned = 0;
        Symbol m_only{};
    };

    Candidate candidate(uint64_t index, std::string_view name, Symbol& symbol) const {
        if (!m_image.element(m_tables.symbols, index, symbol)) return Candidate::kUnreadable;
        const unsigned kind = ELF32_ST_TYPE(symbol.st_info);
        if (symbol.st_shndx == SHN_UNDEF ||
            (symbol.st_value == 0 && symbol.st_shndx != SHN_ABS && kind != STT_TLS) ||
            ((1u << kind) & kNamedKinds) == 0)
            return Candidate::kOther;
        // The string table ends a name: one read shorter than `name` is shorter.
        if (symbol.st_name >= m_tables.stringBytes) return Candidate::kUnreadable;
        std::string text(std::min<uint64_t>(name.size() + 1, m_tables.stringBytes - symbol.st_name), '\0');
        if (!m_image.read(m_tables.strings + symbol.st_name, text.data(), text.size()))
            return Candidate::kUnreadable;
        if (text.size() != name.size() + 1 || text.back() != '\0' || text.compare(0, name.size(), name) != 0)
            return Candidate::kOther;
        if (m_tables.versions != 0) {
            ElfW(Half) version = 0;
            if (!m_image.element(m_tables.versions, index, version)) return Candidate::kUnreadable;
            // The base versions (0, 1) are taken at once; a hidden version never.
            if ((version & 0x7fff) >= 2)
                return (version & 0x8000) != 0 ? Candidate::kOther : Candidate::kVersioned;
        }
        return Candidate::kMatch;
    }

    Lookup findByGnuHash(std::string_view name) const {
        constexpr uint32_t kBloomBits = sizeof(ElfW(Addr)) * 8;
        const uint32_t hash = gnuHash(name);
        ElfW(Addr) word = 0;
        if (!m_image.element(m_hash.bloom, (hash / kBloomBits) & (m_hash.bloomWords - 1), word))
            return Lookup::kUnreadable;
        const unsigned bit = hash % kBloomBits,
                       shiftedBit = (uint64_t{hash} >> m_hash.bloomShift) % kBloomBits;
        if (((word >> bit) & (word >> shiftedBit) & 1) == 0) return Lookup::kAbsent;
        Elf32_Word first = 0;
        if (!m_image.element(m_hash.buckets, hash % m_hash.bucketCount, first)) return Lookup::kUnreadable;
        if (first == 0) return Lookup::kAbsent;
        Search search(*this, name);
        for (uint64_t index = first;; ++index) {
            Elf32_Word chainHash = 0;
            if (!m_image.element(m_hash.chain, index - m_hash.firstHashed, chainHash))
                return Lookup::kUnreadable;
            if (((chainHash ^ hash) >> 1) == 0 && !search.visit(index)) break;
            if (chainHash & 1) break;
        }
        return search.result();
    }

    Lookup findBySysvHash(std::string_view name) const {
        Elf32_Word index = 0;
        if (!m_image.element(m_hash.buckets, sysvHash(name) % m_hash.bucketCount, index))
            return Lookup::kUnreadable;
        Search search(*this, name);
        // A chain passes each symbol once at most: a longer one goes round, and is no table.
        for (uint64_t steps = 0; index != STN_UNDEF; ++steps) {
            if (index >= m_hash.symbolCount || steps == m_hash.symbolCount) return Lookup::kUnreadable;
            if (!search.visit(index)) break;
            if (!m_image.element(m_hash.chain, index, index)) return Lookup::kUnreadable;
        }
        return search.result();
    }

    const LoadedImage& m_image;
    const SymbolTables& m_tables;
    HashTable m_hash;
};

std::string cannotLoad(const std::string& path, const std::string& why) {
    return "cannot load " + printableName(path) + ": " + why;
}

}  // namespace

std::string libraryRefusal(const std::string& path, std::span<const char* const> names) {
    const LibraryReader file(path);
    if (!file.error().empty()) return cannotLoad(path, file.error());
    FileHeader header{};
    // This program's own header says what kind a library it can load is of.
    if (!file.read(0, &header, sizeof header) ||
        std::memcmp(header.e_ident, __ehdr_start.e_ident, EI_VERSION) != 0 ||
        header.e_machine != __ehdr_start.e_machine || header.e_type != ET_DYN)
        return cannotLoad(path, kNotThisMachine);
    LoadedImage image(file);
    uint64_t dynamic = 0;
    SymbolTables tables;
    if (!readProgramHeaders(file, header, image, dynamic) || !readDynamicSection(image, dynamic, tables))
        return cannotLoad(path, kUnreadable);
    DynamicSymbols symbols(image, tables);
    if (!symbols.readable()) return cannotLoad(path, kUnreadable);
    for (const char* name : names) {
        const Lookup found = symbols.find(name);
        if (found == Lookup::kUnreadable) return cannotLoad(path, kUnreadable);
        if (found == Lookup::kAbsent) return std::string("the library has no entry point ") + name;
    }
    return "";
}
