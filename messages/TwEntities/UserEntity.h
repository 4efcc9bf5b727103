#pragma once

#include "xml/XJMessage.h"

// The requesting user in a request header; the flag is read by the receivers of properties requests.
#define TWENTITIES_USERENTITY_FIELDS(F) \
    F(0, xj::Int64, userId)             \
    F(2, xj::Text, userName)            \
    F(3, xj::Int64, userFlag)

namespace TwEntities {
XJ_MESSAGE(UserEntity, 15, 0, TWENTITIES_USERENTITY_FIELDS)
}  // namespace TwEntities
