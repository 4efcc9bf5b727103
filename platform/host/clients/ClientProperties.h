#pragma once

#include <string>

// Properties of a client computer as its installation reported them (table clientProperties).
class ClientProperties {
  public:
    ClientProperties(int clientId, void* context) : m_clientId(clientId), m_context(context) {}

    // 0 with the client's version text (for instance "11.0.0 SP20"); non-zero (text untouched) when it
    // has none or it cannot be read.
    int getVersionInfo(std::string& version) const;

  private:
    int m_clientId;
    [[maybe_unused]] void* m_context;
};
