#pragma once

#include "xml/XJMessage.h"

// A time zone named by its display name.
#define TWENTITIES_TIMEZONEENTITY_FIELDS(F) F(1, xj::Text, displayName)

namespace TwEntities {
XJ_MESSAGE(TimeZoneEntity, 45, 0, TWENTITIES_TIMEZONEENTITY_FIELDS)
}  // namespace TwEntities
