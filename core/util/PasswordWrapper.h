#pragma once

#include <cstdint>
#include <string>

// One password text turned into its enciphered or deciphered form by the platform's password cipher.
// The results point into this object's buffer; a failed call returns null and leaves the buffer as it
// was. Texts are wiped when replaced and when the object goes.
class PasswordWrapper {
  public:
    static constexpr std::size_t kResultSize = 2049;

    explicit PasswordWrapper(const std::string& text);
    explicit PasswordWrapper(const char* text);  // null is an empty text
    PasswordWrapper(const PasswordWrapper&) = delete;
    PasswordWrapper& operator=(const PasswordWrapper&) = delete;
    ~PasswordWrapper();

    void init(const std::string& text);

    const char* encrypt();
    const char* strongEncrypt();
    const char* decrypt();

    // The input is an enciphered password; returns it enciphered in the form of the given kind.
    const char* getEncPassword(uint64_t kind);

  private:
    std::string m_input;
    char m_result[kResultSize] = {};
};
