/*
 * Keeps, per client id, the paths of the simulated files and a keyed hash of the passphrase
 * written at each, together with the set of clients that do not answer. Every public function
 * first takes the one process-wide lock. writePassphraseFiles checks every client before it writes
 * any. holdsPassphrase hashes the candidate with the same key and compares the two digests.
 */
#include "peers/PassphraseClients.h"

#include <sodium.h>

#include <array>
#include <map>
#include <mutex>
#include <set>

namespace keysim {
namespace {

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

struct ClientState {
    std::mutex lock;
    std::set<int> silent;
    // Per client id, file path to digest; writing the same path again overwrites the earlier
    // digest.
    std::map<int, std::map<std::string, Digest>> files;
    // The key of the hashes, made once per process.
    std::array<unsigned char, crypto_generichash_KEYBYTES> key{};
    bool keyed = false;
};

ClientState& state() {
    static ClientState s;
    return s;
}

// The key is drawn on the first call after sodium_init succeeds and then reused, so a given
// passphrase hashes to the same digest for the rest of the process; resetClients keeps the key.
Digest digestOf(ClientState& s, const std::string& passphrase) {
    if (!s.keyed && sodium_init() >= 0) {
        randombytes_buf(s.key.data(), s.key.size());
        s.keyed = true;
    }
    Digest d{};
    crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(passphrase.data()),
                       passphrase.size(), s.key.data(), s.key.size());
    return d;
}

// Adds a separator only when one is missing: ("/keys", "p") and ("/keys/", "p") both give
// "/keys/p", and an empty folder gives "p".
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

void setClientAnswers(int clientId, bool answers) {
    ClientState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (answers)
        s.silent.erase(clientId);
    else
        s.silent.insert(clientId);
}

void resetClients() {
    ClientState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.silent.clear();
    s.files.clear();
}

int writePassphraseFiles(const ExportPassphraseArgs_t& args, std::string& error) {
    ClientState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // All clients are checked before any file is written, so one silent client leaves every file
    // as it was.
    for (const PassphraseClient_t& client : args.clients)
        if (s.silent.count(client.clientId)) {
            error = "Client [" + std::to_string(client.clientId) + "] does not answer.";
            return 175;
        }
    const Digest digest = digestOf(s, args.passphrase);
    for (const PassphraseClient_t& client : args.clients)
        s.files[client.clientId][joined(client.path, args.passphraseFileName)] = digest;
    return 0;
}

bool holdsPassphrase(int clientId, const std::string& path, const std::string& passphrase) {
    ClientState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto client = s.files.find(clientId);
    if (client == s.files.end()) return false;
    auto file = client->second.find(path);
    if (file == client->second.end()) return false;
    const Digest d = digestOf(s, passphrase);
    // sodium_memcmp takes the same time wherever the digests differ.
    return sodium_memcmp(d.data(), file->second.data(), d.size()) == 0;
}

std::vector<std::string> filesOf(int clientId) {
    ClientState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<std::string> paths;
    // std::map keeps paths sorted, so they come back in that order; operator[] adds an empty entry
    // for an unknown client.
    for (const auto& [path, digest] : s.files[clientId]) paths.push_back(path);
    return paths;
}

}  // namespace keysim
