#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The platform's password cipher. Calls report success with a non-zero result and write their output
// (NUL-terminated, within the capacity) only on success.
//
// The stand-in enciphers with XChaCha20-Poly1305 under a random nonce, so that a changed text fails to
// decipher rather than giving another password. Its key is 64 hexadecimal digits from the
// setting "sPasswordKey" of section "Base", else from the environment variable ARCHMGR_PASSWORD_KEY;
// there is no built-in key, so without one every call fails.
class TWPassword {
  public:
    TWPassword() = default;
    TWPassword(const TWPassword&) = delete;
    TWPassword& operator=(const TWPassword&) = delete;
    ~TWPassword();

    int encrypt(const char* plainText, char* out, std::size_t capacity);
    int decrypt(const char* encipheredText, char* out, std::size_t capacity);

    // Holds the password of an enciphered text, to hand it out again in the form of a given kind.
    int putEncPwd(const char* encipheredText);
    int getEncPwd(char* out, std::size_t capacity, uint64_t kind);

  private:
    std::string m_held;
    bool m_isHeld = false;
};

// Whether `hex` reads as a key of stored passwords: 64 hexadecimal digits.
bool isPasswordKey(std::string_view hex);
