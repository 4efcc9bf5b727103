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


extern "C" const ElfW(Ehdr) __ehdr_start;  // set by the linker

namespace {

using FileHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using DynamicEntry = ElfW(Dyn);
using Symbol = ElfW(Sym);

constexpr const char* kNotThisMachine = "not a shared library of this machine";
constexpr const char* kUnreadable = "its dynamic symbols cannot be read";
constexpr const char* kNotRegular = "not a regular file";

// The file open for reading, read in pieces within the size it had when opened. A piece past that size, or
// one the file no longer holds when it is read (it shrank meanwhile), is a failed read: the file is never
// mapped, so it cannot end the program with a signal.
class LibraryReader {
  public:
    LibraryReader(const std::string& path, LibraryCheckWork& work) : m_work(work) {
        // Tested before it is opened: opening a device runs its driver (a tape rewinds), and opening a FIFO
        // waits for a writer.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            m_error = std::strerror(errno);
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            m_error = kNotRegular;
            return;
        }
        // Should it be something else by now, opening it neither waits nor takes a terminal.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
            m_error = std::strerror(errno);
        else if (!S_ISREG(info.st_mode))
            m_error = kNotRegular;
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
    LibraryCheckWork& work() const { return m_work; }

    bool read(uint64_t offset, void* into, size_t size) const {
        if (!m_error.empty() || offset > m_size || size > m_size - offset) return false;
        auto* to = static_cast<unsigned char*>(into);
        while (size > 0) {
            const ssize_t n = ::pread(m_fd, to, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            ++m_work.reads;
            m_work.bytesRead += static_cast<uint64_t>(n);
            to += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    // Where the file's data goes on at or after `offset`: a hole, which reads as zeros, is passed by. The
    // file's size when only a hole follows; `offset` itself from a file system that does not tell.
    uint64_t dataFrom(uint64_t offset) const {
        const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_DATA);
        if (at >= 0) return static_cast<uint64_t>(at);
        return errno == ENXIO ? m_size : offset;
    }
    // Where the data at `offset` ends: the next hole, or the file's end.
    uint64_t holeFrom(uint64_t offset) const {
        const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_HOLE);
        return at >= 0 ? static_cast<uint64_t>(at) : m_size;
    }

  private:
    LibraryCheckWork& m_work;
    int m_fd = -1;
    uint64_t m_size = 0;
    std::string m_error;
};

// How a scan of an array ended: stopped by its visitor, at the end asked for, or where the file does not
// hold the array.
enum class Scan { kStopped, kEnded, kUnreadable };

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

    // How many bytes the file holds from `address` on, in the segment that holds it (0 when none does).
    uint64_t heldFrom(uint64_t address) const {
        const ProgramHeader* segment = segmentHolding(address, 0);
        return segment ? segment->p_filesz - (address - segment->p_vaddr) : 0;
    }

    bool read(uint64_t address, void* into, size_t size) const {
        const ProgramHeader* segment = segmentHolding(address, size);
        if (!segment) return false;
        return size == 0 || m_file.read(segment->p_offset + (address - segment->p_vaddr), into, size);
    }

    // Element `index` of an array of T at `address`.
    template <class T>
    bool element(uint64_t address, uint64_t index, T& into) const {
        uint64_t at = 0;
        return !__builtin_mul_overflow(index, sizeof(T), &at) && !__builtin_add_overflow(address, at, &at) &&
               read(at, &into, sizeof into);
    }

    // Hands the 32-bit words of the array at `address`, from element `first` to before element `end`, to
    // `visit(index, word)` in order, until it answers false. Zeros are passed by, and where the file has a
    // hole they are not read, unless `zerosToo`: a table in a sparse file costs what the file really holds,
    // whatever size it claims. What is read is read in pieces that grow to a megabyte: a short chain costs a
    // page, a long one few reads.
    template <class Visit>
    Scan scanWords(uint64_t address, uint64_t first, uint64_t end, bool zerosToo, Visit&& visit) const {
        constexpr uint64_t kWord = sizeof(Elf32_Word);
        uint64_t start = 0, bytes = 0;
        if (end < first || __builtin_mul_overflow(first, kWord, &start) ||
            __builtin_add_overflow(address, start, &start) ||
            __builtin_mul_overflow(end - first, kWord, &bytes))
            return Scan::kUnreadable;
        const ProgramHeader* segment = segmentHolding(start, bytes);
        if (!segment) return Scan::kUnreadable;
        const uint64_t from = segment->p_offset + (start - segment->p_vaddr), to = from + bytes;
        std::vector<Elf32_Word> piece;
        uint64_t pieceBytes = kBlockBytes;
        for (uint64_t at = from; at < to;) {
            uint64_t stop = to;
            if (!zerosToo) {
                const uint64_t data = m_file.dataFrom(at);
                if (data >= to) break;
                at += (data - at) / kWord * kWord;
                // To the word that holds the last byte before the next hole.
                const uint64_t hole = std::max(m_file.holeFrom(data), data + 1);
                if (hole < to) stop = at + (hole - at + kWord - 1) / kWord * kWord;
            }
            for (; at < stop;
                 at += piece.size() * kWord, pieceBytes = std::min(2 * pieceBytes, kPieceBytes)) {
                piece.resize(std::min(pieceBytes, stop - at) / kWord);
                if (!m_file.read(at, piece.data(), piece.size() * kWord)) return Scan::kUnreadable;
                const uint64_t index = first + (at - from) / kWord;
                for (size_t i = 0; i < piece.size(); ++i)
                    if ((zerosToo || piece[i] != 0) && !visit(index + i, piece[i])) return Scan::kStopped;
            }
        }
        return Scan::kEnded;
    }

    const LibraryReader& file() const { return m_file; }

  private:
    // Anything but a scan is read as it is asked for: a symbol, a name, a link of a chain at a time, so
    // that a lookup that goes from page to page reads no more than it looks at.
    static constexpr uint64_t kBlockBytes = 4096;
    static constexpr uint64_t kPieceBytes = 1 << 20;

    const ProgramHeader* segmentHolding(uint64_t address, uint64_t size) const {
        for (const ProgramHeader& segment : m_segments)
            if (address >= segment.p_vaddr && address - segment.p_vaddr <= segment.p_filesz &&
                size <= segment.p_filesz - (address - segment.p_vaddr))
                return &segment;
        return nullptr;
    }

    const LibraryReader& m_file;
    std::vector<ProgramHeader> m_segments;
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

// Where the dynamic section says the symbol tables are, by their addresses. A table is there when its tag
// is, whatever its address: the loader reads a table at address 0 from the file's first bytes (its header),
// and so does the check, so that the two agree on what the file defines; a table whose address the file's
// loadable segments do not hold is no table. A tag given twice counts as the loader counts it: the last one.
struct SymbolTables {
    std::optional<uint64_t> symbols;
    std::optional<uint64_t> strings;
    std::optional<uint64_t> stringBytes;
    std::optional<uint64_t> gnuHash;
    std::optional<uint64_t> hash;
    std::optional<uint64_t> versions;
};

constexpr std::pair<int64_t, std::optional<uint64_t> SymbolTables::*> kTableTags[] = {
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
    return tables.symbols && tables.strings && (tables.gnuHash || tables.hash) &&
           tables.stringBytes.value_or(0) != 0 && image.holds(*tables.strings, *tables.stringBytes) &&
           image.read(*tables.strings + *tables.stringBytes - 1, &last, 1) && last == '\0';
}

enum class Lookup { kFound, kAbsent, kUnreadable };

// What the loader's symbol lookup makes of one symbol of a hash chain: kMatch ends the lookup there, whatever
// the symbol is; kVersioned (a symbol of a version other than the base) is taken when it is the chain's only
// one; kOther is passed by.
enum class Candidate { kMatch, kVersioned, kOther, kUnreadable };

// The kinds of symbol the loader's lookup stops at. (The symbol's fields read alike in both classes of file.)
constexpr unsigned kNamedKinds = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC | 1u << STT_COMMON |
                                 1u << STT_TLS | 1u << STT_GNU_IFUNC;

// Whether the symbol a lookup stopped at gives the program an entry point's address: defined, a function or
// an object, of a value (an absolute symbol of value 0 is found, and its address is null), binding outside
// the file. A hidden or internal symbol, or a local one, binds within it: the lookup that reaches one gives
// up on the file, whatever follows it in the chain.
bool usable(const Symbol& symbol) {
    const unsigned kind = ELF32_ST_TYPE(symbol.st_info);
    const unsigned binding = ELF32_ST_BIND(symbol.st_info);
    const unsigned visibility = ELF32_ST_VISIBILITY(symbol.st_other);
    return symbol.st_shndx != SHN_UNDEF && (kind == STT_FUNC || kind == STT_OBJECT) && symbol.st_value != 0 &&
           (binding == STB_GLOBAL || binding == STB_WEAK) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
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

// How many symbols the file holds at the symbol table's address, with their versions when it has any: no
// table can count more.
uint64_t symbolsHeld(const LoadedImage& image, const SymbolTables& tables) {
    const uint64_t symbols = image.heldFrom(*tables.symbols) / sizeof(Symbol);
    return !tables.versions ? symbols
                            : std::min(symbols, image.heldFrom(*tables.versions) / sizeof(ElfW(Half)));
}

// The GNU hash table at `address`, and the number of symbols it counts: up to the end of the chain of the
// highest bucket.
bool readGnuHashTable(const LoadedImage& image, const SymbolTables& tables, HashTable& table) {
    Elf32_Word header[4] = {};
    if (!image.read(*tables.gnuHash, header, sizeof header)) return false;
    table.gnu = true;
    table.bucketCount = header[0];
    table.firstHashed = header[1];
    table.bloomWords = header[2];
    table.bloomShift = header[3];
    // The loader takes the bloom filter's size for a power of two.
    if (table.bloomWords == 0 || (table.bloomWords & (table.bloomWords - 1)) != 0 || table.bloomShift >= 64)
        return false;
    table.bloom = *tables.gnuHash + sizeof header;
    table.buckets = table.bloom + uint64_t{table.bloomWords} * sizeof(ElfW(Addr));
    table.chain = table.buckets + uint64_t{table.bucketCount} * sizeof(Elf32_Word);
    if (table.chain < table.bloom || !image.holds(table.bloom, table.chain - table.bloom)) return false;
    // No chain starts among the symbols the table leaves out; an empty bucket is 0.
    Elf32_Word highest = 0;
    if (image.scanWords(table.buckets, 0, table.bucketCount, false, [&](uint64_t, Elf32_Word first) {
            highest = std::max(highest, first);
            return first >= table.firstHashed;
        }) != Scan::kEnded)
        return false;
    table.symbolCount = table.firstHashed;
    if (highest == 0) return true;
    // The chain ends at a hash with its low bit set, among the symbols the file holds: one that does not (a
    // chain of zeros to a sparse file's end) is no table.
    const uint64_t held = symbolsHeld(image, tables);
    const uint64_t end = std::min(held > table.firstHashed ? held - table.firstHashed : 0,
                                  image.heldFrom(table.chain) / sizeof(Elf32_Word));
    if (highest - table.firstHashed >= end) return false;
    std::optional<uint64_t> last;
    const Scan scan = image.scanWords(table.chain, highest - table.firstHashed, end, false,
                                      [&](uint64_t index, Elf32_Word hash) {
                                          if (hash & 1) last = index;
                                          return !last;
                                      });
    if (scan == Scan::kUnreadable || !last) return false;
    table.symbolCount = table.firstHashed + *last + 1;
    return true;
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
        const bool read = m_tables.gnuHash ? readGnuHashTable(m_image, m_tables, m_hash)
                                           : readSysvHashTable(m_image, *m_tables.hash, m_hash);
        return read && m_image.holds(*m_tables.symbols, m_hash.symbolCount * sizeof(Symbol)) &&
               (!m_tables.versions ||
                m_image.holds(*m_tables.versions, m_hash.symbolCount * sizeof(ElfW(Half))));
    }

    // What a lookup of each of `names` finds, in their order.
    std::vector<Lookup> find(std::span<const char* const> names) const {
        // The loader looks nothing up in an empty table.
        if (m_hash.bucketCount == 0) return std::vector<Lookup>(names.size(), Lookup::kAbsent);
        if (!m_hash.gnu) return findBySysvHash(names);
        std::vector<Lookup> found;
        for (const char* name : names) found.push_back(findByGnuHash(name));
        return found;
    }

  private:
    // The symbols of one hash chain, tested in order as the loader tests them.
    class Search {
      public:
        Search(const DynamicSymbols& symbols, std::string_view name) : m_symbols(symbols), m_name(name) {}
        // False when the search ends at `symbol`, of index `index`: result() then says how.
        bool visit(uint64_t index, const Symbol& symbol) {
            switch (m_symbols.candidate(index, symbol, m_name)) {
                case Candidate::kUnreadable:
                    m_result = Lookup::kUnreadable;
                    return false;
                case Candidate::kMatch:
                    m_result = usable(symbol) ? Lookup::kFound : Lookup::kAbsent;
                    return false;
                case Candidate::kVersioned:
                    if (m_versioned++ == 0) m_only = symbol;
                    return true;
                case Candidate::kOther:
                    return true;
            }
            return true;
        }
        bool ended() const { return m_result.has_value(); }
        // Once the search has ended, or the chain has.
        Lookup result() const {
            if (m_result) return *m_result;
            return m_versioned == 1 && usable(m_only) ? Lookup::kFound : Lookup::kAbsent;
        }

      private:
        const DynamicSymbols& m_symbols;
        std::string_view m_name;
        std::optional<Lookup> m_result;
        unsigned m_versioned = 0;
        Symbol m_only{};
    };

    // Symbol `index` of a chain, read once whatever number of searches it is tested for.
    bool link(uint64_t index, Symbol& symbol) const {
        ++m_image.file().work().chainLinks;
        return m_image.element(*m_tables.symbols, index, symbol);
    }

    Candidate candidate(uint64_t index, const Symbol& symbol, std::string_view name) const {
        // Passed by as the loader passes them: a symbol of no value (but an absolute or a thread-local one),
        // or of a kind no name finds. An undefined symbol of a value is not.
        const unsigned kind = ELF32_ST_TYPE(symbol.st_info);
        if ((symbol.st_value == 0 && symbol.st_shndx != SHN_ABS && kind != STT_TLS) ||
            ((1u << kind) & kNamedKinds) == 0)
            return Candidate::kOther;
        // The string table ends a name: one read shorter than `name` is shorter.
        if (symbol.st_name >= *m_tables.stringBytes) return Candidate::kUnreadable;
        std::string text(std::min<uint64_t>(name.size() + 1, *m_tables.stringBytes - symbol.st_name), '\0');
        if (!m_image.read(*m_tables.strings + symbol.st_name, text.data(), text.size()))
            return Candidate::kUnreadable;
        if (text.size() != name.size() + 1 || text.back() != '\0' || text.compare(0, name.size(), name) != 0)
            return Candidate::kOther;
        if (m_tables.versions) {
            ElfW(Half) version = 0;
            if (!m_image.element(*m_tables.versions, index, version)) return Candidate::kUnreadable;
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
        // Every chain ends within the symbols the table counts, at the last one if not before. A zero in it
        // matches only a name whose hash is 0 or 1: for any other, a run of zeros is passed by unread.
        Search search(*this, name);
        bool read = true;
        const Scan scan = m_image.scanWords(
            m_hash.chain, first - m_hash.firstHashed, m_hash.symbolCount - m_hash.firstHashed,
            (hash >> 1) == 0, [&](uint64_t index, Elf32_Word chainHash) {
                if (((chainHash ^ hash) >> 1) == 0) {
                    Symbol symbol{};
                    const uint64_t at = m_hash.firstHashed + index;
                    if (!(read = link(at, symbol)) || !search.visit(at, symbol)) return false;
                }
                return (chainHash & 1) == 0;
            });
        return scan == Scan::kUnreadable || !read ? Lookup::kUnreadable : search.result();
    }

    // The names that share a bucket share its chain: it is followed once for them all, each symbol read
    // once and tested for each name whose search has not ended. The chains of a table are apart, each symbol
    // in one: so all the chains followed pass no more symbols than the table counts, and a table whose
    // chains would (one goes round, or two meet) is no table. A chain that goes round is seen as such within
    // three times its length, by keeping a symbol of it, another each time the chain has gone twice as far.
    std::vector<Lookup> findBySysvHash(std::span<const char* const> names) const {
        std::vector<Lookup> found(names.size(), Lookup::kAbsent);
        std::vector<bool> looked(names.size(), false);
        uint64_t steps = 0;
        for (size_t first = 0; first < names.size(); ++first) {
            if (looked[first]) continue;
            const uint32_t bucket = sysvHash(names[first]) % m_hash.bucketCount;
            std::vector<size_t> sharing;
            std::vector<Search> searches;
            for (size_t i = first; i < names.size(); ++i)
                if (!looked[i] && sysvHash(names[i]) % m_hash.bucketCount == bucket) {
                    looked[i] = true;
                    sharing.push_back(i);
                    searches.emplace_back(*this, names[i]);
                }
            const auto fail = [&] { return unreadable(found, sharing, looked); };
            Elf32_Word index = 0;
            if (!m_image.element(m_hash.buckets, bucket, index)) return fail();
            size_t open = searches.size();
            Elf32_Word kept = index;
            for (uint64_t sinceKept = 0, keptEvery = 1; index != STN_UNDEF; ++steps) {
                if (index >= m_hash.symbolCount || steps == m_hash.symbolCount) return fail();
                Symbol symbol{};
                if (!link(index, symbol)) return fail();
                for (Search& search : searches)
                    if (!search.ended() && !search.visit(index, symbol)) --open;
                if (open == 0) break;
                if (!m_image.element(m_hash.chain, index, index) || index == kept) return fail();
                if (++sinceKept == keptEvery) {
                    kept = index;
                    keptEvery *= 2;
                    sinceKept = 0;
                }
            }
            for (size_t i = 0; i < sharing.size(); ++i) found[sharing[i]] = searches[i].result();
        }
        return found;
    }

    // The names whose chain does not read, and those not looked up yet: the names before them keep what
    // their lookups found, as when each name is looked up in turn.
    static std::vector<Lookup> unreadable(std::vector<Lookup>& found, const std::vector<size_t>& sharing,
                                          const std::vector<bool>& looked) {
        for (size_t i = 0; i < found.size(); ++i)
            if (!looked[i] || std::find(sharing.begin(), sharing.end(), i) != sharing.end())
                found[i] = Lookup::kUnreadable;
        return found;
    }

    const LoadedImage& m_image;
    const SymbolTables& m_tables;
    HashTable m_hash;
};

std::string cannotLoad(const std::string& path, const std::string& why) {
    return "cannot load " + path + ": " + why;
}

}  // namespace

std::string libraryRefusal(const std::string& path, std::span<const char* const> names,
                           LibraryCheckWork* work) {
    LibraryCheckWork ignored;
    const LibraryReader file(path, work ? *work : ignored);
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
    const std::vector<Lookup> found = symbols.find(names);
    for (size_t i = 0; i < names.size(); ++i) {
        if (found[i] == Lookup::kUnreadable) return cannotLoad(path, kUnreadable);
        if (found[i] == Lookup::kAbsent) return std::string("the library has no entry point ") + names[i];
    }
    return "";
}
