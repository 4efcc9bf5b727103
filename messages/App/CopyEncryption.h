#pragma once

#include "xml/XJMessage.h"

// Encryption of a copy: switch, cipher (a cipherNames index), key length in bits, master key rotation and
// key provider.
#define APP_COPYENCRYPTION_FIELDS(F)              \
    F(1, xj::Int64, encrypt)                      \
    F(2, xj::Int64, cipher)                       \
    F(3, xj::Int64, keyLength)                    \
    F(5, xj::Int64, rotateMasterKey)              \
    F(6, xj::Int64, rotateMasterKeyUnlessNewPair) \
    F(7, xj::Text, keyProviderName)

namespace App {
XJ_MESSAGE(CopyEncryption, 325, 0, APP_COPYENCRYPTION_FIELDS)
}  // namespace App
