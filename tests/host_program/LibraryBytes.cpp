#include "LibraryBytes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ArchmgrRun.h"

LibraryBytes::LibraryBytes(const std::filesystem::path& library) : m_bytes(bytesOf(library)) {
    EXPECT_GE(m_bytes.size(), sizeof(elf::FileHeader)) << library;
    m_bytes.resize(std::max(m_bytes.size(), sizeof(elf::FileHeader)));
}

uint64_t LibraryBytes::sectionHeader(const std::string& name) const {
    const auto header = at<elf::FileHeader>(0);
    const auto names =
        at<elf::SectionHeader>(header.e_shoff + header.e_shstrndx * sizeof(elf::SectionHeader));
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        const uint64_t offset = header.e_shoff + i * sizeof(elf::SectionHeader);
        if (m_bytes.c_str() + names.sh_offset + at<elf::SectionHeader>(offset).sh_name == name) return offset;
    }
    ADD_FAILURE() << "no section " << name;
    return 0;
}

elf::SectionHeader LibraryBytes::section(const std::string& name) const {
    return at<elf::SectionHeader>(sectionHeader(name));
}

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
    for (uint64_t offset = dynamic.sh_offset; offset < dynamic.sh_offset + dynamic.sh_size;
         offset += sizeof(elf::DynamicEntry))
        if (at<elf::DynamicEntry>(offset).d_tag == tag) return offset;
    ADD_FAILURE() << "no dynamic entry of tag " << tag;
    return 0;
}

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
    std::ofstream(file, std::ios::binary | std::ios::trunc) << m_bytes;
}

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
