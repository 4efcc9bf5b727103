/*
 * Loads a shared library's bytes, finds ELF headers, sections, dynamic entries and dynamic symbols
 * by walking their tables, and writes the edited bytes back to a file. Each lookup that finds
 * nothing records a gtest failure and returns 0, so a test carries on rather than stopping. The
 * change functions return LibraryBreakage callables that look up their target only when applied to
 * a LibraryBytes, then pass it to edit. symbolAhead also rewrites the GNU or System V hash table,
 * so that a changed copy of a symbol is looked up before the symbol itself.
 */
#include "LibraryBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ArchmgrRun.h"

// A failed size check is recorded but not fatal; the bytes are then padded to a file header's
// size, so reading the header at offset 0 stays within the string even for an empty file.
LibraryBytes::LibraryBytes(const std::filesystem::path& library) : m_bytes(bytesOf(library)) {
    EXPECT_GE(m_bytes.size(), sizeof(elf::FileHeader)) << library;
    m_bytes.resize(std::max(m_bytes.size(), sizeof(elf::FileHeader)));
}

// Returns the file offset of the first section header whose name matches, or 0, the file header's
// own place, when none does.
uint64_t LibraryBytes::findSection(const std::string& name) const {
    const auto header = at<elf::FileHeader>(0);
    // The section names are in the section whose index is e_shstrndx.
    const auto names =
        at<elf::SectionHeader>(header.e_shoff + header.e_shstrndx * sizeof(elf::SectionHeader));
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        const uint64_t offset = header.e_shoff + i * sizeof(elf::SectionHeader);
        // The char pointer is compared with the std::string up to its first NUL, so a name matches
        // only in full.
        if (m_bytes.c_str() + names.sh_offset + at<elf::SectionHeader>(offset).sh_name == name) return offset;
    }
    return 0;
}

bool LibraryBytes::hasSection(const std::string& name) const { return findSection(name) != 0; }

// Callers of a missing section go on with offset 0, after the failure is recorded.
uint64_t LibraryBytes::sectionHeader(const std::string& name) const {
    const uint64_t offset = findSection(name);
    if (offset == 0) ADD_FAILURE() << "no section " << name;
    return offset;
}

elf::SectionHeader LibraryBytes::section(const std::string& name) const {
    return at<elf::SectionHeader>(sectionHeader(name));
}

// The first program header of the type wins.
uint64_t LibraryBytes::programHeader(uint32_t type) const {
    const auto header = at<elf::FileHeader>(0);
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        const uint64_t offset = header.e_phoff + i * sizeof(elf::ProgramHeader);
        if (at<elf::ProgramHeader>(offset).p_type == type) return offset;
    }
    ADD_FAILURE() << "no program header of type " << type;
    return 0;
}

uint64_t LibraryBytes::dynamicEntry(int64_t tag) const {
    const elf::SectionHeader dynamic = section(".dynamic");
    // The walk is bounded by sh_size, not by a null entry.
    for (uint64_t offset = dynamic.sh_offset; offset < dynamic.sh_offset + dynamic.sh_size;
         offset += sizeof(elf::DynamicEntry))
        if (at<elf::DynamicEntry>(offset).d_tag == tag) return offset;
    ADD_FAILURE() << "no dynamic entry of tag " << tag;
    return 0;
}

// Returns an index into .dynsym, not an offset; index 0, also returned on failure, is ELF's
// reserved null symbol.
uint64_t LibraryBytes::symbolIndex(const std::string& name) const {
    const elf::SectionHeader symbols = section(".dynsym");
    const elf::SectionHeader names = section(".dynstr");
    for (uint64_t i = 0; i < symbols.sh_size / sizeof(elf::Symbol); ++i)
        if (m_bytes.c_str() + names.sh_offset +
                at<elf::Symbol>(symbols.sh_offset + i * sizeof(elf::Symbol)).st_name ==
            name)
            return i;
    ADD_FAILURE() << "no dynamic symbol " << name;
    return 0;
}

void LibraryBytes::writeTo(const std::filesystem::path& file) const {
    // Writes size() bytes, embedded NULs included, over any earlier content.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << m_bytes;
}

// The change is captured by value, so the breakage outlives its argument.
LibraryBreakage changeHeader(const std::function<void(elf::FileHeader&)>& change) {
    return [change](LibraryBytes& library) { library.edit<elf::FileHeader>(0, change); };
}

LibraryBreakage changeSection(const std::string& name,
                              const std::function<void(elf::SectionHeader&)>& change) {
    return [name, change](LibraryBytes& library) {
        library.edit<elf::SectionHeader>(library.sectionHeader(name), change);
    };
}

LibraryBreakage changeProgramHeader(uint32_t type, const std::function<void(elf::ProgramHeader&)>& change) {
    return [type, change](LibraryBytes& library) {
        library.edit<elf::ProgramHeader>(library.programHeader(type), change);
    };
}

LibraryBreakage changeDynamicEntry(int64_t tag, const std::function<void(elf::DynamicEntry&)>& change) {
    return [tag, change](LibraryBytes& library) {
        library.edit<elf::DynamicEntry>(library.dynamicEntry(tag), change);
    };
}

LibraryBreakage changeSymbol(const std::string& name, const std::function<void(elf::Symbol&)>& change) {
    return [name, change](LibraryBytes& library) {
        // Offset is the start of .dynsym plus index times the entry size.
        library.edit<elf::Symbol>(
            library.section(".dynsym").sh_offset + library.symbolIndex(name) * sizeof(elf::Symbol), change);
    };
}

namespace {

// Starts at 5381 and takes hash times 33 plus each byte, wrapping at 2^32; "a" gives 5381 * 33 +
// 97 = 177670.
uint32_t gnuHash(const std::string& name) {
    uint32_t hash = 5381;
    for (const char c : name) hash = hash * 33 + static_cast<unsigned char>(c);
    return hash;
}

// Shifts in four bits per byte, folds the top nibble into bits 4 to 7 and clears it; "a" gives 97.
uint32_t sysvHash(const std::string& name) {
    uint32_t hash = 0;
    for (const char c : name) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        hash ^= (hash & 0xf0000000u) >> 24;
        hash &= 0x0fffffffu;
    }
    return hash;
}

}  // namespace

LibraryBreakage symbolAhead(const std::string& name, const std::function<void(elf::Symbol&)>& change) {
    return [name, change](LibraryBytes& library) {
        const uint64_t symbols = library.section(".dynsym").sh_offset;
        const uint64_t versions = library.section(".gnu.version").sh_offset;
        const auto symbolAt = [symbols](uint64_t index) { return symbols + index * sizeof(elf::Symbol); };
        const auto versionAt = [versions](uint64_t index) { return versions + index * sizeof(elf::Half); };
        const uint64_t target = library.symbolIndex(name), spare = library.symbolIndex("marker_spare");
        const elf::Symbol symbol = library.at<elf::Symbol>(symbolAt(target));
        const auto version = library.at<elf::Half>(versionAt(target));
        elf::Symbol ahead = symbol;
        change(ahead);
        if (library.hasSection(".gnu.hash")) {
            const uint64_t table = library.section(".gnu.hash").sh_offset;
            const auto bucketCount = library.at<Elf32_Word>(table);
            const auto firstHashed = library.at<Elf32_Word>(table + 4);
            // After the four header words (16 bytes) come the bloom words, address-sized and
            // counted by the third word, then the buckets.
            const uint64_t buckets =
                table + 16 + library.at<Elf32_Word>(table + 8) * uint64_t{sizeof(elf::Address)};
            // Chain entries are indexed by symbol index minus the first hashed index.
            const uint64_t chain = buckets + bucketCount * uint64_t{4};
            const uint64_t first = std::min(target, spare), second = std::max(target, spare);
            // The two symbols must be adjacent and hashed, since one chain run must hold both.
            EXPECT_TRUE(second == first + 1 && first >= firstHashed) << name << " and marker_spare";
            // The lower index takes the changed copy, the higher the original, both with the
            // original's version.
            library.put(symbolAt(first), ahead);
            library.put(symbolAt(second), symbol);
            library.put(versionAt(first), version);
            library.put(versionAt(second), version);
            // One chain of the two, in the bucket of the name: its hash in both, the second ending it.
            const uint32_t hash = gnuHash(name);
            library.put(buckets + (hash % bucketCount) * uint64_t{4}, static_cast<Elf32_Word>(first));
            // A clear low bit continues the chain, a set one ends it at the second.
            library.put(chain + (first - firstHashed) * 4, hash & ~1u);
            library.put(chain + (second - firstHashed) * 4, hash | 1u);
        } else {
            const uint64_t table = library.section(".hash").sh_offset;
            const auto bucketCount = library.at<Elf32_Word>(table);
            const auto chainLength = library.at<Elf32_Word>(table + 4);
            // Header is bucket count then chain length; chains are indexed by symbol index itself.
            const uint64_t buckets = table + 8, chain = buckets + bucketCount * uint64_t{4};
            // The spare symbol out of the chain it is in, then at the head of the name's.
            const auto afterSpare = library.at<Elf32_Word>(chain + spare * 4);
            // The walk covers buckets and chains, so every link to the spare is rerouted past it.
            for (uint64_t link = buckets; link < chain + chainLength * uint64_t{4}; link += 4)
                if (library.at<Elf32_Word>(link) == spare) library.put(link, afterSpare);
            const uint64_t bucket = buckets + (sysvHash(name) % bucketCount) * uint64_t{4};
            // The spare becomes the bucket's head, ahead of the chain holding the name's own
            // symbol.
            library.put(chain + spare * 4, library.at<Elf32_Word>(bucket));
            library.put(bucket, static_cast<Elf32_Word>(spare));
            library.put(symbolAt(spare), ahead);
            library.put(versionAt(spare), version);
        }
    };
}
