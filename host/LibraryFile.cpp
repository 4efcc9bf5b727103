#include "LibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" const ElfW(Ehdr) __ehdr_start;  // set by the linker

namespace {

// The file mapped for reading, every access checked against its size.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                m_data = static_cast<const unsigned char*>(at);
                m_size = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (m_data) ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // `count` objects of T at `offset`, or null when they do not lie wholly inside the file.
    template <class T>
    const T* at(uint64_t offset, uint64_t count = 1) const {
        if (!m_data || offset > m_size || count > (m_size - offset) / sizeof(T)) return nullptr;
        if (offset % alignof(T) != 0) return nullptr;
        return reinterpret_cast<const T*>(m_data + offset);
    }

  private:
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
};

// The names the dynamic symbol table defines; false when the file is no shared library of this machine's
// kind, or has no section table to find it by.
bool definedNames(const MappedFile& file, std::vector<std::string_view>& names) {
    const auto* header = file.at<ElfW(Ehdr)>(0);
    // This program's own header says what kind a library it can load is of.
    if (!header || std::memcmp(header->e_ident, __ehdr_start.e_ident, EI_VERSION) != 0 ||
        header->e_machine != __ehdr_start.e_machine || header->e_type != ET_DYN ||
        header->e_shentsize != sizeof(ElfW(Shdr)))
        return false;
    const auto* sections = file.at<ElfW(Shdr)>(header->e_shoff, header->e_shnum);
    if (!sections || header->e_shnum == 0) return false;
    for (size_t i = 0; i < header->e_shnum; ++i) {
        const ElfW(Shdr)& symbols = sections[i];
        if (symbols.sh_type != SHT_DYNSYM) continue;
        if (symbols.sh_link >= header->e_shnum || symbols.sh_entsize != sizeof(ElfW(Sym))) return false;
        const ElfW(Shdr)& strings = sections[symbols.sh_link];
        const auto* table = file.at<ElfW(Sym)>(symbols.sh_offset, symbols.sh_size / sizeof(ElfW(Sym)));
        const auto* text = file.at<char>(strings.sh_offset, strings.sh_size);
        if (!table || !text) return false;
        for (size_t s = 0; s < symbols.sh_size / sizeof(ElfW(Sym)); ++s) {
            if (table[s].st_shndx == SHN_UNDEF || table[s].st_name >= strings.sh_size) continue;
            const char* name = text + table[s].st_name;
            names.emplace_back(name, strnlen(name, strings.sh_size - table[s].st_name));
        }
        return true;
    }
    return true;  // a shared library without dynamic symbols defines none
}

}  // namespace

std::string missingEntryPoint(const std::string& path, std::span<const char* const> names) {
    const MappedFile file(path);
    std::vector<std::string_view> defined;
    if (!definedNames(file, defined)) return "";
    for (const char* name : names)
        if (std::find(defined.begin(), defined.end(), name) == defined.end()) return name;
    return "";
}
