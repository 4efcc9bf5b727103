#pragma once

#include "messages/App/KeyAccount.h"
#include "messages/App/PassphraseClient.h"
#include "xml/XJMessage.h"

// The properties of an encryption key provider: its configuration file (or cloud profile), the KMIP
// server and certificates, the cloud region and account, the passphrase and the clients that receive it.
#define APP_ENCKEYPROVIDERPROPERTIES_FIELDS(F)            \
    F(1, xj::Text, configuration)                         \
    F(3, xj::Text, host)                                  \
    F(4, xj::Int64, port)                                 \
    F(5, xj::Text, certFilePath)                          \
    F(6, xj::Text, keyFilePath)                           \
    F(7, xj::Text, caCertFilePath)                        \
    F(8, xj::Text, regionName)                            \
    F(9, xj::Text, regionCode)                            \
    F(10, xj::Object<App::KeyAccount>, account)           \
    F(12, xj::Bytes, passphrase)                          \
    F(14, xj::List<App::PassphraseClient>, passphraseClients)

namespace App {
XJ_MESSAGE(EncKeyProviderProperties, 1635, 0, APP_ENCKEYPROVIDERPROPERTIES_FIELDS)
}  // namespace App
