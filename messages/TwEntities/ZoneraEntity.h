#pragma once

#include "xml/XJMessage.h"

// A zonera named by its id; requests read an id of 0 as the default zonera 2.
#define TWENTITIES_ZONERAENTITY_FIELDS(F) F(0, xj::Int64, zoneraId)

namespace TwEntities {
XJ_MESSAGE(ZoneraEntity, 3, 0, TWENTITIES_ZONERAENTITY_FIELDS)
}  // namespace TwEntities
