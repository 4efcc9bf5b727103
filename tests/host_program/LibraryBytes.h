// The bytes of a shared library built for the tests, with its headers and tables found by its (intact)
// section table, to write broken copies of it.
#pragma once

#include <link.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

// The parts of a file of this machine's class.
namespace elf {
using FileHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);
using ProgramHeader = ElfW(Phdr);
using DynamicEntry = ElfW(Dyn);
using Symbol = ElfW(Sym);
using Half = ElfW(Half);
using Address = ElfW(Addr);
}  // namespace elf

// The marker library (tests/host_program/libraries), as the linker makes it with the GNU hash table and
// with the older one; and its copy that defines the names of the entry points too (older hash table).
inline const std::filesystem::path kMarkerLibrary = ARCHMGR_MARKER_LIBRARY;
inline const std::filesystem::path kMarkerLibrarySysv = ARCHMGR_MARKER_LIBRARY_SYSV;
inline const std::filesystem::path kMarkerLibraryEntries = ARCHMGR_MARKER_LIBRARY_ENTRIES;

class LibraryBytes {
  public:
    explicit LibraryBytes(const std::filesystem::path& library);

    std::string& bytes() { return m_bytes; }
    uint64_t size() const { return m_bytes.size(); }

    // Changes the T at `offset` in place.
    template <class T>
    void edit(uint64_t offset, const std::function<void(T&)>& change) {
        T value = at<T>(offset);
        change(value);
        put(offset, value);
    }
    template <class T>
    T at(uint64_t offset) const {
        T value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return value;
    }
    template <class T>
    void put(uint64_t offset, const T& value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
    }

    // Where in the file these lie: the header of the section named so, the first program header of a
    // type, the dynamic section's entry of a tag; and the index of the dynamic symbol named so. A test fails
    // when the library lacks it.
    uint64_t sectionHeader(const std::string& name) const;
    bool hasSection(const std::string& name) const;
    elf::SectionHeader section(const std::string& name) const;
    uint64_t programHeader(uint32_t type) const;
    uint64_t dynamicEntry(int64_t tag) const;
    uint64_t symbolIndex(const std::string& name) const;

    void writeTo(const std::filesystem::path& file) const;

  private:
    // The offset of the header of the section named so, or 0.
    uint64_t findSection(const std::string& name) const;

    std::string m_bytes;
};

// A change to a library's bytes, and the ones the tests make most.
using LibraryBreakage = std::function<void(LibraryBytes&)>;
LibraryBreakage changeHeader(const std::function<void(elf::FileHeader&)>& change);
LibraryBreakage changeSection(const std::string& name,
                              const std::function<void(elf::SectionHeader&)>& change);
LibraryBreakage changeProgramHeader(uint32_t type, const std::function<void(elf::ProgramHeader&)>& change);
LibraryBreakage changeDynamicEntry(int64_t tag, const std::function<void(elf::DynamicEntry&)>& change);
// The dynamic symbol `name`, changed.
LibraryBreakage changeSymbol(const std::string& name, const std::function<void(elf::Symbol&)>& change);
// A copy of the dynamic symbol `name`, changed, ahead of it in its hash chain, where a lookup of the name
// meets it first. It takes the slot of the marker library's spare symbol (marker_spare), which leaves the
// table; in the GNU table, whose chains are runs of neighbouring symbols, the two must be neighbours.
LibraryBreakage symbolAhead(const std::string& name, const std::function<void(elf::Symbol&)>& change);
