/*
 * Takes the name bounds from the sizes of the policy and copy tables' name arrays. A name over its
 * bound becomes a catalogue text in the handler's locale, which nameFits logs and stores as the
 * handler's error.
 */
#include "core/NameBounds.h"

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"

namespace {

unsigned long textId(NamedEntity entity) {
    return entity == NamedEntity::kStoragePolicy ? 0x230013ab : 0x230013ac;
}

}  // namespace

std::size_t maxNameBytes(NamedEntity entity) {
    // One byte of the array is kept for the terminator, so a 577-byte array allows 576 bytes.
    return (entity == NamedEntity::kStoragePolicy ? sizeof(ArchGroup_t::name)
                                                  : sizeof(ArchGroupCopy_t::name)) -
           1;
}

std::string nameTooLongText(NamedEntity entity, const std::string& name, long long locale) {
    // A name exactly at the bound passes; one byte more yields the text, with the name's size and
    // the bound as its numbers.
    if (name.size() <= maxNameBytes(entity)) return "";
    return requestframe::catalogueText(textId(entity), locale, static_cast<unsigned long>(name.size()),
                                       static_cast<unsigned long>(maxNameBytes(entity)));
}

bool nameFits(EvArchMgrXML& handler, const char* tag, NamedEntity entity, const std::string& name) {
    std::string text = nameTooLongText(entity, name, handler.m_localeId);
    if (text.empty()) return true;
    handler.m_event.Error(tag, "%s", text.c_str());
    handler.m_errorCode = textId(entity);
    handler.m_errorText = std::move(text);
    return false;
}
