// The secrets of key-provider requests (passphrases and account passwords): plain ones are wiped after
// use; stored properties carry none; logged and audited texts show them masked.
#pragma once

#include <string>

#include "managers/KeyRecords.h"
#include "messages/App/EncKeyProviderProperties.h"

// Overwrites the text's bytes before it is let go.
void wipeSecret(std::string& text);
// Wipes every plain secret of the records.
void wipeSecrets(ExportPassphraseArgs_t& args);
void wipeSecrets(MasterKeyProps_t& props);

// The properties as the database keeps them: without the passphrase, the cloud account's password and the
// clients' account passwords.
App::EncKeyProviderProperties storableProperties(const App::EncKeyProviderProperties& properties);
