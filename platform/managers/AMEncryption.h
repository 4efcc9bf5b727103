// The encryption key manager of copies.
#pragma once

#include <cstring>

#include "host/log/BaseLib.h"
#include "managers/ArchBaseError.h"

class AMEncryption : public ArchBaseError {
  public:
    AMEncryption() { strcpy_s(m_className, sizeof m_className, "AMEncryption"); }
    ~AMEncryption() override = default;

  private:
    [[maybe_unused]] int m_keyVersion = 1;
    [[maybe_unused]] long long m_copyId = 0;
    [[maybe_unused]] int m_cipher = -1;
    [[maybe_unused]] int m_keyLength = -1;
};
