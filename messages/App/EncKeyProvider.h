#pragma once

#include "messages/App/Associations.h"
#include "messages/App/EncKeyProviderProperties.h"
#include "messages/TwEntities/KeyProviderEntity.h"
#include "xml/XJMessage.h"

// An encryption key provider: its type (1 built-in, 2 KMIP, 3 AWS KMS, 4 Azure Key Vault, 5 SafeNet,
// 6 passphrase), encryption type, key length in bits, properties, security associations and reference.
#define APP_ENCKEYPROVIDER_FIELDS(F) \
    F(3, xj::Int64, providerType)    \
    F(4, xj::Int64, encryptionType)  \
    F(5, xj::Int64, keyLength)       \
    F(7, xj::Object<App::EncKeyProviderProperties>, properties) \
    F(9, xj::Object<App::Associations>, associations) \
    F(10, xj::Object<TwEntities::KeyProviderEntity>, keyProvider)

namespace App {
XJ_MESSAGE(EncKeyProvider, 825, 0, APP_ENCKEYPROVIDER_FIELDS)
}  // namespace App
