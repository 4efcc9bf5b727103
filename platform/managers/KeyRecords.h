// Records of the storage-policy client's key-management operations: exporting a passphrase to clients
// and rotating master keys. Their texts may carry secrets (a passphrase, a client's password); the
// records only hold them and have no text form that could show them.
#pragma once

#include <string>
#include <vector>

// A client that receives an exported passphrase.
struct PassphraseClient_t {
    int clientId = 0;
    std::string path;  // where the passphrase goes on the client
    std::string userName;
    std::string password;  // secret, as it arrived
};

struct ExportPassphraseArgs_t {
    int keyLength = 0;
    std::string passphrase;  // secret, plain
    std::string passphraseFileName;
    std::vector<PassphraseClient_t> clients;
};

struct MasterKeyProps_t {
    std::string oldPassphrase;  // secret, plain
    std::vector<PassphraseClient_t> clients;
};
