#pragma once

#include "xml/XJMessage.h"

// The locale of a request.
#define TWENTITIES_LOCALEENTITY_FIELDS(F) F(0, xj::Int64, localeId)

namespace TwEntities {
XJ_MESSAGE(LocaleEntity, 53, 0, TWENTITIES_LOCALEENTITY_FIELDS)
}  // namespace TwEntities
