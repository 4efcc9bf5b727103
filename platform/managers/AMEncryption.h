// The encryption key manager of copies.
#pragma once

#include <cstring>

#include "host/log/BaseLib.h"
#include "managers/ArchBaseError.h"

namespace App {
class GetEncKeysReq;
class GetEncKeysResp;
}  // namespace App

class AMEncryption : public ArchBaseError {
  public:
    AMEncryption() { strcpy_s(m_className, sizeof m_className, "AMEncryption"); }
    ~AMEncryption() override = default;

    // A new key version for the copy's key pair, or for every copy's (0). 0, else 2 (database).
    int adjustEncKeys(int copyId);
    // The copies' keys as the response lists them: copy, key version, key provider. 0, else 2.
    int getEncKeys(const App::GetEncKeysReq& request, App::GetEncKeysResp& response);
};
