#pragma once

#include "xml/XJMessage.h"

// A spare media group (scratch pool) with its name and the alias name of its library.
#define TWENTITIES_SPAREMEDIAGROUPENTITY_FIELDS(F) \
    F(0, xj::Int64, spareMediaGroupId)             \
    F(1, xj::Text, spareMediaGroupName)            \
    F(4, xj::Text, libraryName)

namespace TwEntities {
XJ_MESSAGE(SpareMediaGroupEntity, 31, 0, TWENTITIES_SPAREMEDIAGROUPENTITY_FIELDS)
}  // namespace TwEntities
