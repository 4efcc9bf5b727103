#pragma once

#include "xml/XJMessage.h"

// User name and password of a storage entry's mount path; the password passes through unchanged.
#define CREDENTIALS_USERCREDENTIALS_FIELDS(F) \
    F(1, xj::Text, userName)                  \
    F(2, xj::Bytes, password)

namespace Credentials {
XJ_MESSAGE(UserCredentials, 0, 0, CREDENTIALS_USERCREDENTIALS_FIELDS)
}  // namespace Credentials
