#pragma once

#include "xml/XJMessage.h"

// The spare media group of one data path.
#define TWENTITIES_SPAREGROUPENTITY_FIELDS(F) \
    F(0, xj::Int64, spareGroupId)             \
    F(1, xj::Text, spareGroupName)

namespace TwEntities {
XJ_MESSAGE(SpareGroupEntity, 30, 0, TWENTITIES_SPAREGROUPENTITY_FIELDS)
}  // namespace TwEntities
