#pragma once

#include "xml/XJMessage.h"

// An account: user name and password; the password travels enciphered.
#define APP_KEYACCOUNT_FIELDS(F) \
    F(1, xj::Text, userName)     \
    F(2, xj::Bytes, password)

namespace App {
XJ_MESSAGE(KeyAccount, 0, 0, APP_KEYACCOUNT_FIELDS)
}  // namespace App
