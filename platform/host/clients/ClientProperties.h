#pragma once

#include <string>

// Properties of a client computer as its installation reported them (table clientProperties).
class ClientProperties {
  public:
    ClientProperties(int clientId, void* context = nullptr) : m_clientId(clientId), m_context(context) {}

    // 0 with the client's version text (for instance "11.0.0 SP20"); non-zero (text untouched) when it
    // has none or it cannot be read.
    int getVersionInfo(std::string& version) const;
    // 0 with the interface the client's data pipe uses when no data interface pair names one: its host
    // name; non-zero (text untouched) when the client is unknown or has none.
    int getDataPipeInterface(std::string& interfaceName) const;

  private:
    int m_clientId;
    [[maybe_unused]] void* m_context;
};
