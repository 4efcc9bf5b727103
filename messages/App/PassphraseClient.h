#pragma once

#include "messages/App/KeyAccount.h"
#include "messages/TwEntities/ClientEntity.h"
#include "xml/XJMessage.h"

// Where on a client the passphrase file goes, and the account that writes it.
#define APP_PASSPHRASETARGET_FIELDS(F) \
    F(1, xj::Text, path)               \
    F(2, xj::Object<App::KeyAccount>, account)

// A client that receives a passphrase provider's passphrase.
#define APP_PASSPHRASECLIENT_FIELDS(F)                 \
    F(1, xj::Object<TwEntities::ClientEntity>, client) \
    F(2, xj::Object<App::PassphraseTarget>, target)

namespace App {
XJ_MESSAGE(PassphraseTarget, 19, 0, APP_PASSPHRASETARGET_FIELDS)
XJ_MESSAGE(PassphraseClient, 0, 0, APP_PASSPHRASECLIENT_FIELDS)
}  // namespace App
