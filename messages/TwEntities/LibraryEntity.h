#pragma once

#include "xml/XJMessage.h"

// A library named by its id and name.
#define TWENTITIES_LIBRARYENTITY_FIELDS(F) \
    F(0, xj::Int64, libraryId)             \
    F(1, xj::Text, libraryName)

namespace TwEntities {
XJ_MESSAGE(LibraryEntity, 12, 0, TWENTITIES_LIBRARYENTITY_FIELDS)
}  // namespace TwEntities
