// The master key of the password encryption: one row of archTwPwdMasterKey. Key material is made with
// libsodium; the stand-in keeps its keyed fingerprint, never the key.
#include <sodium.h>

#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"

namespace {

using archdb::DbValue;

// A new key's fingerprint, as hexadecimal text.
std::string newKeyFingerprint() {
    // If libsodium cannot start, empty text comes back, and the callers store it as it is.
    if (sodium_init() < 0) return std::string();
    unsigned char key[crypto_secretbox_KEYBYTES], print[16];
    // Each call makes a fresh random key, hashes it into a 16-byte fingerprint and wipes it from
    // the stack before the fingerprint is encoded.
    crypto_secretbox_keygen(key);
    crypto_generichash(print, sizeof print, key, sizeof key, nullptr, 0);
    sodium_memzero(key, sizeof key);
    // Two hex digits per byte plus the closing NUL: 33 chars for 16 bytes, giving 32 digits of
    // text.
    char hex[2 * sizeof print + 1];
    sodium_bin2hex(hex, sizeof hex, print, sizeof print);
    return hex;
}

// The row exists from the first change on.
int ensureMasterKeyRow(std::string& error) {
    // The insert runs only while the table is empty, so repeated calls add nothing; the UPDATEs
    // that follow have no WHERE and change every row of the table.
    return hostdb::execute("INSERT INTO archTwPwdMasterKey (id, encKey, masterKeyId) SELECT 1, '', '' WHERE NOT "
                           "EXISTS (SELECT 1 FROM archTwPwdMasterKey)",
                           {}, error);
}

}  // namespace

int ArchiveManagerKH::resetTwPwdV5EncKey(DBtran*) {
    if (int forced; managers::forcedManagerResult("resetTwPwdV5EncKey", forced)) return forced;
    std::string error;
    if (int rc = ensureMasterKeyRow(error)) return dbFail("Reading the master key failed", rc, error.c_str());
    // Only encKey changes; the key file state and the provider stay as they were.
    if (int rc = hostdb::execute("UPDATE archTwPwdMasterKey SET encKey = ?1", {DbValue::text(newKeyFingerprint())},
                                 error))
        return dbFail("Resetting the encryption key failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::moveTwPwdV5MasterKey(bool intoFile, const std::string& path, DBtran*) {
    if (int forced; managers::forcedManagerResult("moveTwPwdV5MasterKey", forced)) return forced;
    std::string error;
    if (int rc = ensureMasterKeyRow(error)) return dbFail("Reading the master key failed", rc, error.c_str());
    // Moving into a file stores 1 and the path in masterKeyId; moving back stores 0 and empty
    // text, which drops the path.
    if (int rc = hostdb::execute("UPDATE archTwPwdMasterKey SET isMovedToFile = ?1, masterKeyId = ?2",
                                 {DbValue::integer(intoFile ? 1 : 0), DbValue::text(intoFile ? path : "")}, error))
        return dbFail("Moving the master key failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::changeTwPwdV5MasterKeyFilePath(const std::string& path, DBtran*) {
    if (int forced; managers::forcedManagerResult("changeTwPwdV5MasterKeyFilePath", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // COUNT(*) always returns one row, so rows[0][0] is read without a size check; a table with no
    // rows counts 0 and fails as not in a file.
    if (int rc = hostdb::query("SELECT COUNT(*) FROM archTwPwdMasterKey WHERE isMovedToFile = 1", {}, rows, error))
        return dbFail("Reading the master key failed", rc, error.c_str());
    if (rows[0][0].asInt() == 0) return fail(amresult::kInvalidArgument, "The master key is not in a key file");
    // Only the path changes; isMovedToFile stays at 1.
    if (int rc = hostdb::execute("UPDATE archTwPwdMasterKey SET masterKeyId = ?1", {DbValue::text(path)}, error))
        return dbFail("Changing the key file path failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::rotateTwPwdV5MasterKey(const std::string& input, std::string& providerName, DBtran*,
                                             MasterKeyProps_t*) {
    if (int forced; managers::forcedManagerResult("rotateTwPwdV5MasterKey", forced)) return forced;
    std::string error;
    if (int rc = ensureMasterKeyRow(error)) return dbFail("Reading the master key failed", rc, error.c_str());
    std::vector<archdb::DbRow> provider;
    // With no input, the provider of the current key row is read; the LEFT JOIN keeps the row when
    // no provider matches, and WHERE ?1 = ?1 only uses the one parameter that both queries are
    // given.
    const char* sql = input.empty()
                          ? "SELECT P.keyProviderId, IFNULL(P.keyProviderName, '') FROM archTwPwdMasterKey K LEFT JOIN "
                            "ArchEncKeyProvider P ON P.keyProviderId = K.keyProviderId WHERE ?1 = ?1"
                          : "SELECT keyProviderId, keyProviderName FROM ArchEncKeyProvider WHERE keyProviderName = ?1";
    if (int rc = hostdb::query(sql, {DbValue::text(input)}, provider, error))
        return dbFail("Reading the key provider failed", rc, error.c_str());
    // Only the named-provider query can come back empty, because ensureMasterKeyRow has already
    // made sure that a key row exists.
    if (provider.empty()) return fail(amresult::kInvalidArgument, "No key provider is named [" + input + "]");
    providerName = provider[0][1].asText();
    // When no provider matches in the empty-input case, the id is NULL and IFNULL stores 0, and
    // providerName is then empty.
    if (int rc = hostdb::execute("UPDATE archTwPwdMasterKey SET encKey = ?1, keyProviderId = IFNULL(?2, 0)",
                                 {DbValue::text(newKeyFingerprint()), provider[0][0]}, error))
        return dbFail("Rotating the master key failed", rc, error.c_str());
    return amresult::kOk;
}
