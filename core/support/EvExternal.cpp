/*
 * Carries out the host lookups. Each name lookup calls a host name function, logs failures other
 * than 100 (no name), and copies either the name or the empty text into the caller's buffer. The
 * password methods decipher into SecretBuffers that are zeroed when they go, compare texts over
 * their full length, and re-encipher record values into their stored form. Cloud names and
 * directory moves pass straight to host services, with failures logged.
 */
#include "core/support/EvExternal.h"

#include <cstring>
#include <vector>

#include "host/clients/ClientDirectoryMoves.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "host/security/TWPassword.h"
#include "host/services/NameLookups.h"

namespace {

// Passwords as long as a stored form may be.
constexpr std::size_t kPasswordSize = 4104;

// Puts a looked-up name into the caller's buffer, the empty text when there is none.
int deliverName(int rc, const std::string& name, EvExternal::NameBuffer buffer, int* error) {
    // A null or zero-size buffer receives nothing, but the code still goes to `error` and is
    // returned.
    if (buffer.data && buffer.size > 0)
        EvCopyText(buffer.data, static_cast<int>(buffer.size), rc == 0 ? name : std::string());
    if (error) *error = rc;
    return rc;
}

void logLookupFailure(const char* tag, int id, int rc, const std::string& error) {
    // Code 100 means the id has no name, an expected outcome, so only other non-zero codes are
    // logged.
    if (rc != 0 && rc != 100)
        EvDebug().Error(tag, "Name lookup of id [%d] failed [%d]: %s", id, rc, error.c_str());
}

using NameLookup = int (*)(int, std::string&, std::string&, DBtran*);

int lookUpName(const char* tag, NameLookup lookup, int id, EvExternal::NameBuffer buffer, int* error,
               DBtran* tran) {
    std::string found, text;
    // The lookup fills the found name and a separate diagnostic text, which is used only for the
    // log.
    int rc = lookup(id, found, text, tran);
    logLookupFailure(tag, id, rc, text);
    return deliverName(rc, found, buffer, error);
}

// Zeroes a buffer of secrets when it goes.
struct SecretBuffer {
    // The bytes start zeroed, so a strlen over a buffer that was not fully written stops inside
    // it.
    explicit SecretBuffer(std::size_t size) : bytes(size, '\0') {}
    // explicit_bzero is not removed by the optimizer, unlike a memset of memory that is about to
    // be freed.
    ~SecretBuffer() { explicit_bzero(bytes.data(), bytes.size()); }
    char* data() { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
    std::vector<char> bytes;
};

bool sameText(const char* a, const char* b) {
    const std::size_t la = std::strlen(a), lb = std::strlen(b);
    // Compare every byte of the longer text, so the time does not tell where they differ.
    unsigned char diff = la == lb ? 0 : 1;
    const std::size_t n = la > lb ? la : lb;
    for (std::size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>((i < la ? a[i] : 0) ^ (i < lb ? b[i] : 0));
    return diff == 0;
}

}  // namespace

int EvExternal::getArchiveGroupName(int policyId, NameBuffer name, int* error, DBtran* tran) {
    return lookUpName("EvExternal::getArchiveGroupName", evnames::archiveGroupName, policyId, name, error,
                      tran);
}

int EvExternal::getArchGroupCopyName(int copyId, NameBuffer name, int* error, DBtran* tran) {
    return lookUpName("EvExternal::getArchGroupCopyName", evnames::archGroupCopyName, copyId, name, error,
                      tran);
}

int EvExternal::getArchiveGroupAndCopyNameByCopyId(int copyId, NameBuffer policyName, NameBuffer copyName,
                                                   int* error, DBtran* tran) {
    std::string policy, copy, text;
    int rc = evnames::archiveGroupAndCopyName(copyId, policy, copy, text, tran);
    logLookupFailure("EvExternal::getArchiveGroupAndCopyNameByCopyId", copyId, rc, text);
    // A copy whose policy is gone still has its own name.
    deliverName(copy.empty() ? rc : 0, copy, copyName, nullptr);
    // The policy buffer, `error` and the return value follow the lookup's code. For example, with
    // code 100 and a copy name found, copyName gets the name, policyName gets the empty text, and
    // 100 is returned.
    return deliverName(rc, policy, policyName, error);
}

int EvExternal::getClientName(int clientId, NameBuffer name, int* error, DBtran* tran) {
    return lookUpName("EvExternal::getClientName", evnames::clientName, clientId, name, error, tran);
}

int EvExternal::getSpareGroupName(int spareGroupId, NameBuffer name, int* error, DBtran* tran) {
    return lookUpName("EvExternal::getSpareGroupName", evnames::spareGroupName, spareGroupId, name, error,
                      tran);
}

// The transaction is not used. The name is cleared on any non-zero code, including 100, so the
// caller never sees a partial name.
int EvExternal::getCloudNameFromId(std::uint64_t cloudId, std::string& name, DBtran* /*tran*/) {
    std::string text;
    int rc = evnames::cloudName(cloudId, name, text);
    if (rc != 0 && rc != 100)
        EvDebug().Error("EvExternal::getCloudNameFromId", "Name lookup of cloud [%llu] failed [%d]: %s",
                        static_cast<unsigned long long>(cloudId), rc, text.c_str());
    if (rc != 0) name.clear();
    return rc;
}

bool EvExternal::compareToOldPassword(const char* storedPassword, const char* oldPassword, bool& same) {
    // A null old password counts as the empty one.
    const char* old = oldPassword ? oldPassword : "";
    // An empty stored password needs no deciphering; it matches only an empty old password.
    if (!storedPassword || !*storedPassword) {
        same = *old == '\0';
        return true;
    }
    SecretBuffer plain(kPasswordSize);
    // When deciphering fails, the result is false and `same` is left untouched.
    if (!TWPassword().decrypt(storedPassword, plain.data(), plain.size())) return false;
    same = sameText(plain.data(), old);
    return true;
}

bool EvExternal::decryptAndPrepForStorage(MessageInfo* /*envelope*/, const char* value, int length,
                                          int /*kind*/, std::string& plainText, std::uint64_t* storedLength,
                                          std::uint64_t storedFormSize, char* storedForm) {
    // Rejects a negative length, a null value with bytes, and a missing or zero-size destination.
    // Length 0 with a null value is allowed and gives an empty password.
    if (length < 0 || (!value && length > 0) || !storedForm || storedFormSize == 0) return false;
    // A record value may carry its terminating NUL.
    SecretBuffer enciphered(static_cast<std::size_t>(length) + 1);
    if (length > 0) std::memcpy(enciphered.data(), value, static_cast<std::size_t>(length));
    SecretBuffer plain(kPasswordSize);
    SecretBuffer stored(kPasswordSize);
    TWPassword cipher;
    // For an empty value the cipher is skipped: `stored` stays all zero, so both the stored form
    // and plainText come out empty.
    if (enciphered.data()[0] != '\0') {
        if (!cipher.decrypt(enciphered.data(), plain.data(), plain.size())) return false;
        if (!cipher.encrypt(plain.data(), stored.data(), stored.size())) return false;
    }
    const std::size_t storedSize = std::strlen(stored.data());
    // The stored form must fit together with its NUL. For example, a storedFormSize of 10 takes at
    // most 9 characters.
    if (storedSize >= storedFormSize) return false;
    std::memcpy(storedForm, stored.data(), storedSize + 1);
    // Every output is written only after the fit check, so a false return leaves plainText,
    // storedLength and storedForm unchanged.
    plainText.assign(plain.data());
    if (storedLength) *storedLength = storedSize;
    return true;
}

int EvExternal::ExecMoveDir(int clientId, const char* directory, bool flag, int value, DBtran* /*tran*/) {
    std::string error;
    // A null directory is passed on as the empty text. The transaction is not used.
    int rc = evclients::requestMoveDir(clientId, directory ? directory : "", flag, value, error);
    if (rc != 0)
        EvDebug().Error("EvExternal::ExecMoveDir", "Cannot ask client [%d] to move a directory [%d]: %s",
                        clientId, rc, error.c_str());
    return rc;
}
