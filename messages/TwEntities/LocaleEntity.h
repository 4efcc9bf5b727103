#pragma once

#include "xml/XJMessage.h"

// The locale of a request; the flag is read by the receivers of properties requests.
#define TWENTITIES_LOCALEENTITY_FIELDS(F) \
    F(0, xj::Int64, localeId)             \
    F(4, xj::Int64, localeFlag)

namespace TwEntities {
XJ_MESSAGE(LocaleEntity, 53, 0, TWENTITIES_LOCALEENTITY_FIELDS)
}  // namespace TwEntities
