#pragma once

#include "xml/XJMessage.h"

// How an entity takes part in an association: included, excluded, hidden.
#define TWENTITIES_ENTITYFLAGS_FIELDS(F) \
    F(0, xj::Int64, include)             \
    F(1, xj::Int64, exclude)             \
    F(3, xj::Int64, isHidden)

namespace TwEntities {
XJ_MESSAGE(EntityFlags, 0, 0, TWENTITIES_ENTITYFLAGS_FIELDS)
}  // namespace TwEntities
