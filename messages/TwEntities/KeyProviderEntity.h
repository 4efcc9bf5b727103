#pragma once

#include "xml/XJMessage.h"

// Reference to an encryption key provider.
#define TWENTITIES_KEYPROVIDERENTITY_FIELDS(F) \
    F(0, xj::Int64, keyProviderId)             \
    F(1, xj::Text, keyProviderName)

namespace TwEntities {
XJ_MESSAGE(KeyProviderEntity, 154, 0, TWENTITIES_KEYPROVIDERENTITY_FIELDS)
}  // namespace TwEntities
