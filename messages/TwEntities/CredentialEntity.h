#pragma once

#include "xml/XJMessage.h"

// A saved credential named by its id and name.
#define TWENTITIES_CREDENTIALENTITY_FIELDS(F) \
    F(0, xj::Int64, credentialId)             \
    F(1, xj::Text, credentialName)

namespace TwEntities {
XJ_MESSAGE(CredentialEntity, 149, 0, TWENTITIES_CREDENTIALENTITY_FIELDS)
}  // namespace TwEntities
