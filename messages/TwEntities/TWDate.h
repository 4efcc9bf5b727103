#pragma once

#include "xml/XJMessage.h"

// A point in time in seconds since 1970; its 32-bit value is the one used.
#define TWENTITIES_TWDATE_FIELDS(F) F(0, xj::Int64, time)

namespace TwEntities {
XJ_MESSAGE(TWDate, 50, 0, TWENTITIES_TWDATE_FIELDS)
}  // namespace TwEntities
