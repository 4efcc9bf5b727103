/*
 * Keeps one password text and hands it to a TWPassword made fresh for each call, which writes into
 * the object's fixed result buffer; each call returns that buffer or null.
 */
#include "core/util/PasswordWrapper.h"

#include <string.h>

#include "host/security/TWPassword.h"

namespace {

// explicit_bzero is not dropped as a dead store, so the bytes are cleared before the string
// releases them.
void wipe(std::string& secret) { explicit_bzero(secret.data(), secret.size()); }

}  // namespace

PasswordWrapper::PasswordWrapper(const std::string& text) { init(text); }

PasswordWrapper::PasswordWrapper(const char* text) {
    init(text != nullptr ? std::string(text) : std::string());
}

PasswordWrapper::~PasswordWrapper() {
    wipe(m_input);
    explicit_bzero(m_result, sizeof m_result);
}

void PasswordWrapper::init(const std::string& text) {
    // Copying before the wipe keeps the text intact when it is m_input itself.
    std::string next(text);
    wipe(m_input);
    m_input.swap(next);
    // decrypt is given one byte less than the buffer, so after a decrypt the buffer still ends in
    // this NUL.
    m_result[kResultSize - 1] = '\0';
}

const char* PasswordWrapper::encrypt() {
    TWPassword password;
    return password.encrypt(m_input.c_str(), m_result, kResultSize) != 0 ? m_result : nullptr;
}

const char* PasswordWrapper::strongEncrypt() { return encrypt(); }

const char* PasswordWrapper::decrypt() {
    TWPassword password;
    return password.decrypt(m_input.c_str(), m_result, kResultSize - 1) != 0 ? m_result : nullptr;
}

const char* PasswordWrapper::getEncPassword(uint64_t kind) {
    TWPassword password;
    // The input must first be taken as an enciphered password; if it is not, null comes back and
    // the buffer is not touched.
    if (password.putEncPwd(m_input.c_str()) == 0) return nullptr;
    return password.getEncPwd(m_result, kResultSize, kind) != 0 ? m_result : nullptr;
}
