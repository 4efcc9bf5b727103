#include "host/security/TWPassword.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/security/ChaCha20.h"
#include "host/settings/TWPlatformInfo.h"

namespace {

// Marks the stand-in's own form, so that a text enciphered by something else is refused.
constexpr std::string_view kFormPrefix = "cc20:";

void wipe(std::string& secret) {
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool fromHex(std::string_view hex, uint8_t* out, std::size_t size) {
    if (hex.size() != 2 * size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

void appendHex(std::string& text, const uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
}

std::optional<chacha20::Key> cipherKey() {
    std::string hex;
    if (TWPlatformInfo().getString("Base", "sPasswordKey", hex) == 0) {
        const char* fromEnvironment = std::getenv("ARCHMGR_PASSWORD_KEY");
        if (fromEnvironment != nullptr) hex = fromEnvironment;
    }
    chacha20::Key key{};
    const bool valid = fromHex(hex, key.data(), key.size());
    wipe(hex);
    if (!valid) return std::nullopt;
    return key;
}

bool randomNonce(chacha20::Nonce& nonce) {
    std::size_t filled = 0;
    while (filled < nonce.size()) {
        const ssize_t got = getrandom(nonce.data() + filled, nonce.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool copyOut(const std::string& text, char* out, std::size_t capacity) {
    if (out == nullptr || text.size() >= capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

std::optional<std::string> encipher(std::string_view plainText) {
    auto key = cipherKey();
    chacha20::Nonce nonce{};
    if (!key || !randomNonce(nonce)) return std::nullopt;
    std::string data(plainText);
    chacha20::xorStream(*key, nonce, 1, reinterpret_cast<uint8_t*>(data.data()), data.size());
    explicit_bzero(key->data(), key->size());
    std::string text(kFormPrefix);
    appendHex(text, nonce.data(), nonce.size());
    appendHex(text, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return text;
}

std::optional<std::string> decipher(std::string_view text) {
    if (!text.starts_with(kFormPrefix)) return std::nullopt;
    text.remove_prefix(kFormPrefix.size());
    chacha20::Nonce nonce{};
    if (text.size() < 2 * nonce.size() || text.size() % 2 != 0) return std::nullopt;
    if (!fromHex(text.substr(0, 2 * nonce.size()), nonce.data(), nonce.size())) return std::nullopt;
    text.remove_prefix(2 * nonce.size());
    std::string data(text.size() / 2, '\0');
    if (!fromHex(text, reinterpret_cast<uint8_t*>(data.data()), data.size())) return std::nullopt;
    auto key = cipherKey();
    if (!key) return std::nullopt;
    chacha20::xorStream(*key, nonce, 1, reinterpret_cast<uint8_t*>(data.data()), data.size());
    explicit_bzero(key->data(), key->size());
    if (data.find('\0') != std::string::npos) {
        wipe(data);
        return std::nullopt;
    }
    return data;
}

}  // namespace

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
    wipe(*plain);
    return copied ? 1 : 0;
}

int TWPassword::putEncPwd(const char* encipheredText) {
    if (encipheredText == nullptr) return 0;
    auto plain = decipher(encipheredText);
    if (!plain) return 0;
    wipe(m_held);
    m_held.assign(*plain);
    wipe(*plain);
    m_isHeld = true;
    return 1;
}

int TWPassword::getEncPwd(char* out, std::size_t capacity, uint64_t kind) {
    // The stand-in knows one enciphered form; every kind gets it.
    if (!m_isHeld) return 0;
    auto text = encipher(m_held);
    return text && copyOut(*text, out, capacity) ? 1 : 0;
}
