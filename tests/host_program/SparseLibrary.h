// Copies of a built shared library whose symbol table and hash table lie in a region appended past its end,
// as large as asked: the file claims gigabytes and holds a few kilobytes, the rest a hole. Each kind of chain
// is one that a check reading the tables word by word would follow to the file's end, or for ever. The
// tests of the library check and its benchmark make them; nothing loads them.
#pragma once

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sparse_library {

enum class Chain {
    kLooping,        // the older hash table: every name's chain goes round two symbols
    kZeros,          // the GNU hash table: every name's chain is of zeros, which never end it
    kZerosToTheEnd,  // the GNU hash table: the chain of zeros ends at the file's last word
    kLongChain,      // the older hash table: one chain passes every symbol of the hole, each a page or more
                     // from the last, before it reaches the symbols as built (every name is found)
};

// Writes the copy of `library` to `file`, of about `size` bytes (the region ends with the tables): "" or
// why it could not be made.
inline std::string write(const std::filesystem::path& library, const std::filesystem::path& file,
                         uint64_t size, Chain chain) {
    using FileHeader = ElfW(Ehdr);
    using SectionHeader = ElfW(Shdr);
    using ProgramHeader = ElfW(Phdr);
    using DynamicEntry = ElfW(Dyn);
    using Symbol = ElfW(Sym);
    constexpr uint64_t kPage = 4096;
    std::ifstream in(library, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(FileHeader)) return "cannot read " + library.string();
    const auto at = [&bytes]<class T>(uint64_t offset, T& value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    };
    const auto put = [&bytes]<class T>(uint64_t offset, const T& value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    };
    FileHeader header{};
    at(0, header);

    // The dynamic symbols as built, which the copy keeps at their indexes.
    std::string symbols;
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        SectionHeader section{};
        at(header.e_shoff + i * sizeof section, section);
        if (section.sh_type == SHT_DYNSYM) symbols = bytes.substr(section.sh_offset, section.sh_size);
    }
    const uint64_t built = symbols.size() / sizeof(Symbol);
    if (built == 0) return "no dynamic symbols in " + library.string();

    // A note, which loading does without, becomes the segment of the region: the last loadable one.
    uint64_t dynamic = 0, dynamicBytes = 0, loadedEnd = 0, note = 0, lastLoad = 0;
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        const uint64_t offset = header.e_phoff + i * sizeof(ProgramHeader);
        ProgramHeader segment{};
        at(offset, segment);
        if (segment.p_type == PT_LOAD) {
            loadedEnd = std::max<uint64_t>(loadedEnd, segment.p_vaddr + segment.p_memsz);
            lastLoad = offset;
        }
        if (segment.p_type == PT_DYNAMIC)
            std::tie(dynamic, dynamicBytes) = std::pair(segment.p_offset, segment.p_filesz);
        if (segment.p_type == PT_NOTE && note == 0) note = offset;
    }
    if (dynamic == 0 || note < lastLoad) return "no note after the loadable segments of " + library.string();

    const uint64_t offset = (bytes.size() + kPage - 1) / kPage * kPage;
    const uint64_t address = (loadedEnd + kPage - 1) / kPage * kPage;
    if (size < offset + kPage) return "a size too small";
    const uint64_t region = size - offset;
    // The symbols the region holds, all but the first `built` of them in the hole, then the hash table: for
    // the older one two words, one bucket, a word per symbol; for the GNU one four words, a bloom filter of
    // one word (all ones: every name passes it), one bucket, a word per symbol the table counts (all but
    // those built, which are left out of it).
    const bool gnu = chain != Chain::kLooping && chain != Chain::kLongChain;
    const uint64_t count =
        gnu ? (region - 28 + 4 * built) / 28 : std::min<uint64_t>((region - 12) / 28, UINT32_MAX);
    const uint64_t table = address + count * sizeof(Symbol);
    const uint64_t used = count * sizeof(Symbol) + (gnu ? 28 + 4 * (count - built) : 12 + 4 * count);
    if (count < built + 2) return "a size too small";
    // Words of the region, by address.
    std::vector<std::pair<uint64_t, uint32_t>> words;
    const uint64_t chainAt = table + (gnu ? 28 : 12);
    if (gnu) {
        words = {{table, 1},
                 {table + 4, static_cast<uint32_t>(built)},
                 {table + 8, 1},
                 {table + 12, 0},
                 {table + 16, ~0u},
                 {table + 20, ~0u},
                 {table + 24, static_cast<uint32_t>(built)}};
        if (chain == Chain::kZerosToTheEnd) words.push_back({chainAt + 4 * (count - built - 1), 1});
    } else if (chain == Chain::kLongChain) {
        words = {{table, 1}, {table + 4, static_cast<uint32_t>(count)}};
    } else {
        words = {{table, 1},
                 {table + 4, static_cast<uint32_t>(count)},
                 {table + 8, static_cast<uint32_t>(built)},
                 {chainAt + 4 * built, static_cast<uint32_t>(built + 1)},
                 {chainAt + 4 * (built + 1), static_cast<uint32_t>(built)}};
    }

    // The dynamic section names the moved tables; the versions, which would have to be as many, go.
    bool hashNamed = false;
    for (uint64_t entry = dynamic; entry + sizeof(DynamicEntry) <= dynamic + dynamicBytes;
         entry += sizeof(DynamicEntry)) {
        DynamicEntry d{};
        at(entry, d);
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == DT_SYMTAB) {
            d.d_un.d_ptr = address;
        } else if (d.d_tag == DT_HASH || d.d_tag == DT_GNU_HASH) {
            d.d_tag = hashNamed ? DT_CHECKSUM : gnu ? DT_GNU_HASH : DT_HASH;
            d.d_un.d_ptr = table;
            hashNamed = true;
        } else if (d.d_tag == DT_VERSYM) {
            d.d_tag = DT_CHECKSUM;
        }
        put(entry, d);
    }
    if (!hashNamed) return "no hash table in " + library.string();
    ProgramHeader segment{};
    segment.p_type = PT_LOAD;
    segment.p_flags = PF_R;
    segment.p_offset = offset;
    segment.p_vaddr = segment.p_paddr = address;
    segment.p_filesz = segment.p_memsz = used;
    segment.p_align = kPage;
    put(note, segment);

    bytes.resize(offset, '\0');
    bytes += symbols;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    for (const auto& [wordAddress, word] : words) {
        out.seekp(static_cast<std::streamoff>(offset + (wordAddress - address)));
        out.write(reinterpret_cast<const char*>(&word), sizeof word);
    }
    if (chain == Chain::kLongChain) {
        // The hole's symbols in steps of more than a page's worth, round them all; then those built, in
        // their order.
        const uint64_t hole = count - built;
        uint64_t step = 4096 / sizeof(Symbol) + 1;
        while (std::gcd(step, hole) != 1) ++step;
        std::vector<uint32_t> links(count + 1, 0);  // the bucket, then the chain
        uint64_t at = 0;
        links[0] = static_cast<uint32_t>(built);
        for (uint64_t k = 0; k + 1 < hole; ++k) {
            const uint64_t next = (at + step) % hole;
            links[1 + built + at] = static_cast<uint32_t>(built + next);
            at = next;
        }
        links[1 + built + at] = 1;
        for (uint64_t i = 1; i + 1 < built; ++i) links[1 + i] = static_cast<uint32_t>(i + 1);
        out.seekp(static_cast<std::streamoff>(offset + (table + 8 - address)));
        out.write(reinterpret_cast<const char*>(links.data()),
                  static_cast<std::streamsize>(links.size() * sizeof(uint32_t)));
    }
    out.close();
    if (!out) return "cannot write " + file.string();
    std::filesystem::resize_file(file, offset + used);
    return "";
}

// Writes the copy of `library` to `file` with the dynamic section's table `tag` at address 0, the file's
// first byte to the loader: DT_VERSYM reads its versions from the file's header, DT_GNU_HASH its hash table
// (when the library has none, an entry the loader does without becomes one, beside the older table). ""
// or why it could not be made.
inline std::string writeTableAtZero(const std::filesystem::path& library, const std::filesystem::path& file,
                                    int64_t tag) {
    using DynamicEntry = ElfW(Dyn);
    using ProgramHeader = ElfW(Phdr);
    std::ifstream in(library, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ElfW(Ehdr) header{};
    if (bytes.size() < sizeof header) return "cannot read " + library.string();
    std::memcpy(&header, bytes.data(), sizeof header);
    uint64_t dynamic = 0, dynamicBytes = 0;
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_DYNAMIC)
            std::tie(dynamic, dynamicBytes) = std::pair(segment.p_offset, segment.p_filesz);
    }
    uint64_t found = 0, spare = 0;
    for (uint64_t entry = dynamic; entry + sizeof(DynamicEntry) <= dynamic + dynamicBytes;
         entry += sizeof(DynamicEntry)) {
        DynamicEntry d{};
        std::memcpy(&d, bytes.data() + entry, sizeof d);
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == tag) found = entry;
        // A name the loader does without when it loads the file by its path.
        if (d.d_tag == DT_SONAME) spare = entry;
    }
    const uint64_t at = found != 0 ? found : spare;
    if (at == 0) return "no entry to give the tag in " + library.string();
    const DynamicEntry zero{tag, {0}};
    std::memcpy(bytes.data() + at, &zero, sizeof zero);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out ? "" : "cannot write " + file.string();
}

}  // namespace sparse_library
