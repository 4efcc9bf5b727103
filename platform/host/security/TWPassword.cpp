/*
 * Enciphers and deciphers passwords with libsodium's XChaCha20-Poly1305 under a key read from
 * settings or the environment, and can hold one deciphered password to encipher it again on
 * request. encipher and decipher own the text form: the prefix, then the hex nonce, then the hex
 * sealed bytes. The public calls wrap them, copy into the caller's buffer and return 1 or 0. Keys
 * and plaintext copies are wiped with sodium_memzero once used.
 */
#include "host/security/TWPassword.h"

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/settings/TWPlatformInfo.h"

namespace {

// Marks the stand-in's own form, so that a text enciphered by something else is refused.
constexpr std::string_view kFormPrefix = "xc20p:";

using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;
using Nonce = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

bool cipherReady() {
    // sodium_init runs once; a negative result makes every later cipher call fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void wipe(std::string& secret) {
    // Zeroes the bytes before clear, because clear alone leaves the old characters in the buffer.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool fromHex(std::string_view hex, unsigned char* out, std::size_t size) {
    // Exactly two digits per byte: a 32-byte key needs 64, and any other length fails.
    if (hex.size() != 2 * size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // Example: "a7" gives high 10 and low 7, so the byte 0xa7.
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

void appendHex(std::string& text, const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
}

// Wipes the key when it goes out of scope, on every path.
struct ScopedKey {
    Key bytes{};
    ~ScopedKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool cipherKey(ScopedKey& key) {
    std::string hex;
    // A getString result of 0 is taken as no setting, and only then is the environment read.
    if (TWPlatformInfo().getString("Base", "sPasswordKey", hex) == 0) {
        const char* fromEnvironment = std::getenv("ARCHMGR_PASSWORD_KEY");
        if (fromEnvironment != nullptr) hex = fromEnvironment;
    }
    const bool valid = fromHex(hex, key.bytes.data(), key.bytes.size());
    // The hex copy is wiped whether or not it parsed.
    wipe(hex);
    return valid;
}

bool copyOut(const std::string& text, char* out, std::size_t capacity) {
    // The text must fit along with its ending NUL, so 31 characters need capacity 32.
    if (out == nullptr || text.size() >= capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The form is the prefix, then in hex the random nonce and the authenticated ciphertext (tag included).
std::optional<std::string> encipher(std::string_view plainText) {
    ScopedKey key;
    if (!cipherReady() || !cipherKey(key)) return std::nullopt;
    Nonce nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    // The sealed output is the plaintext length plus the 16-byte tag.
    std::string sealed(plainText.size() + kTagSize, '\0');
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize,
                                               reinterpret_cast<const unsigned char*>(plainText.data()),
                                               plainText.size(), nullptr, 0, nullptr, nonce.data(),
                                               key.bytes.data());
    std::string text(kFormPrefix);
    appendHex(text, nonce.data(), nonce.size());
    appendHex(text, reinterpret_cast<const unsigned char*>(sealed.data()), sealedSize);
    // Example: a 5-character password yields the prefix, 48 hex digits of nonce and 42 of sealed
    // bytes.
    return text;
}

// Nothing comes back from a text that was changed, cut or made with another key.
std::optional<std::string> decipher(std::string_view text) {
    if (!text.starts_with(kFormPrefix)) return std::nullopt;
    text.remove_prefix(kFormPrefix.size());
    Nonce nonce{};
    // The shortest form is a nonce and a tag with no data, 48 plus 32 hex digits after the prefix;
    // an odd count cannot make whole bytes.
    if (text.size() < 2 * (nonce.size() + kTagSize) || text.size() % 2 != 0) return std::nullopt;
    if (!fromHex(text.substr(0, 2 * nonce.size()), nonce.data(), nonce.size())) return std::nullopt;
    text.remove_prefix(2 * nonce.size());
    std::string sealed(text.size() / 2, '\0');
    if (!fromHex(text, reinterpret_cast<unsigned char*>(sealed.data()), sealed.size())) return std::nullopt;
    ScopedKey key;
    if (!cipherReady() || !cipherKey(key)) return std::nullopt;
    // The length check above leaves at least the 16 tag bytes, so this size never goes below zero.
    std::string data(sealed.size() - kTagSize, '\0');
    unsigned long long dataSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(data.data()), &dataSize, nullptr,
            reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(), nullptr, 0, nonce.data(),
            key.bytes.data()) != 0) {
        return std::nullopt;
    }
    data.resize(dataSize);
    // A password with an embedded NUL is refused, because callers receive it as a C string that
    // would end at that NUL.
    if (data.find('\0') != std::string::npos) {
        wipe(data);
        return std::nullopt;
    }
    return data;
}

}  // namespace

bool isPasswordKey(std::string_view hex) {
    ScopedKey key;
    // Only the form is checked; the parsed bytes are wiped by ScopedKey and not used.
    return fromHex(hex, key.bytes.data(), key.bytes.size());
}

TWPassword::~TWPassword() { wipe(m_held); }

int TWPassword::encrypt(const char* plainText, char* out, std::size_t capacity) {
    if (plainText == nullptr) return 0;
    auto text = encipher(plainText);
    return text && copyOut(*text, out, capacity) ? 1 : 0;
}

int TWPassword::decrypt(const char* encipheredText, char* out, std::size_t capacity) {
    if (encipheredText == nullptr) return 0;
    auto plain = decipher(encipheredText);
    if (!plain) return 0;
    const bool copied = copyOut(*plain, out, capacity);
    // The plaintext is wiped whether or not it fitted.
    wipe(*plain);
    return copied ? 1 : 0;
}

int TWPassword::putEncPwd(const char* encipheredText) {
    if (encipheredText == nullptr) return 0;
    auto plain = decipher(encipheredText);
    if (!plain) return 0;
    // The previous password is wiped before it is replaced; on any failure above, it stays held.
    wipe(m_held);
    m_held.assign(*plain);
    wipe(*plain);
    m_isHeld = true;
    return 1;
}

int TWPassword::getEncPwd(char* out, std::size_t capacity, uint64_t kind) {
    // The stand-in knows one enciphered form; every kind gets it.
    if (!m_isHeld) return 0;
    // Each call draws a fresh nonce, so two calls give different texts for the same password.
    auto text = encipher(m_held);
    return text && copyOut(*text, out, capacity) ? 1 : 0;
}
