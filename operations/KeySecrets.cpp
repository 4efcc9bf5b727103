/*
 * Zeroes the plain secrets held in key request records, and copies provider properties without
 * their passwords so they can be stored.
 */
#include "operations/KeySecrets.h"

#include <sodium.h>

void wipeSecret(std::string& text) {
    // The bytes are overwritten in place before the clear, because clear alone would leave them in
    // the buffer.
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

namespace {
void wipeClients(std::vector<PassphraseClient_t>& clients) {
    for (PassphraseClient_t& client : clients) wipeSecret(client.password);
}
}  // namespace

void wipeSecrets(ExportPassphraseArgs_t& args) {
    wipeSecret(args.passphrase);
    wipeClients(args.clients);
}

void wipeSecrets(MasterKeyProps_t& props) {
    wipeSecret(props.oldPassphrase);
    wipeClients(props.clients);
}

App::EncKeyProviderProperties storableProperties(const App::EncKeyProviderProperties& properties) {
    // Working on a copy leaves the caller's properties and secrets untouched.
    App::EncKeyProviderProperties stored = properties;
    stored.passphrase = {};
    // Only blocks that are set are edited, so unset optional blocks stay unset.
    if (stored.account.isSet()) stored.account.edit().password = {};
    for (App::PassphraseClient& client : stored.passphraseClients.edit())
        if (client.target.isSet() && client.target.get().account.isSet())
            client.target.edit().account.edit().password = {};
    return stored;
}
