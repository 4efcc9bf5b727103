#pragma once

#include "xml/XJMessage.h"

// The requesting user in a request header.
#define TWENTITIES_USERENTITY_FIELDS(F) \
    F(0, xj::Int64, userId)             \
    F(2, xj::Text, userName)

namespace TwEntities {
XJ_MESSAGE(UserEntity, 15, 0, TWENTITIES_USERENTITY_FIELDS)
}  // namespace TwEntities
